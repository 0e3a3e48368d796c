#!/usr/bin/env python3
"""Runs every ```js example of docs/SCRIPTING.md through `pagehost run`, as the page says: each
in a fresh folder holding products.txt, product.idms and images (a link to the example's
pictures), with the example's settings. A line
`$.writeln(...); // → text` must print `text` (in the order of the lines). Then checks that every
property and method scripts can reach is named in the page, so that the reference cannot drift.

usage: scripting-examples.py --source ROOT --build BUILD"""
import argparse
import concurrent.futures
import os
import re
import shutil
import subprocess
import sys
import tempfile

EXPECT = re.compile(r'\$\.writeln\(.*\);\s*// → (.*)$')

# Lists what a script reaches: the members of every object of the page's kinds.
INTROSPECT = r"""(function () {
function names(object) { return Object.getOwnPropertyNames(object).join(' '); }
var seen = [];
function list(what, object) { seen.push(what + ': ' + names(object)); }
list('global', (function () { return this; })());
list('$', $);
list('app', app);
list('app.ui', app.ui);
list('app.scriptArgs', app.scriptArgs);
list('app.documents', app.documents);
var doc = app.documents.add();
app.ui.openLayoutWindow(doc);
list('document', doc);
list('spread', doc.spreads[0]);
var page = doc.pages[0];
list('page', page);
list('collection', page.textFrames);
list('page item', page.textFrames.add({geometricBounds: [0, 0, 10, 10]}));
app.ui.showPanel(0xAFE00);
list('palette', app.ui.panel(0xAFE00));
list('palette size', app.ui.panel(0xAFE00).resize(207, 300));
app.ui.setDialogResponder(function (dialog) { list('dialog', dialog); dialog.pressCancel(); });
app.ui.chooseMenuItem('Main:Kestrix:BarCodes:BarCodes...');
app.ui.setProgressResponder(function (progress) { if (seen.join().indexOf('progress:') < 0) list('progress', progress); return false; });
doc.buildCatalogue('Catalogue', 'product.idms', 4, 1);
var item = doc.allPageItems[0];
app.ui.select([item]);
list('drag', app.ui.dragAndDrop('layout', 'layout', 0, 0, false));
$.writeln(seen.join('\n'));
})();
"""
# Names every JavaScript engine has, which the page does not list.
ENGINE_GLOBALS = {
    'NaN', 'Infinity', 'undefined', 'Object', 'Function', 'Array', 'String', 'Boolean', 'Number',
    'Date', 'RegExp', 'Error', 'EvalError', 'RangeError', 'ReferenceError', 'SyntaxError',
    'TypeError', 'URIError', 'Math', 'JSON', 'eval', 'parseInt', 'parseFloat', 'isNaN',
    'isFinite', 'decodeURI', 'decodeURIComponent', 'encodeURI', 'encodeURIComponent', 'escape',
    'unescape', 'globalThis', 'Duktape', 'Proxy', 'Reflect', 'ArrayBuffer', 'DataView',
    'Int8Array', 'Uint8Array', 'Uint8ClampedArray', 'Int16Array', 'Uint16Array', 'Int32Array',
    'Uint32Array', 'Float32Array', 'Float64Array', 'Symbol', 'Promise', 'print', 'TextEncoder',
    'TextDecoder', 'performance', 'CBOR', 'Buffer', 'length',
}


def examples(page):
    """(line, code) of every ```js block."""
    blocks, code, start = [], None, 0
    for number, line in enumerate(page.splitlines(), 1):
        if code is None and line.strip() == '```js':
            code, start = [], number + 1
        elif code is not None and line.strip() == '```':
            blocks.append((start, '\n'.join(code) + '\n'))
            code = None
        elif code is not None:
            code.append(line)
    return blocks


class Runner:
    def __init__(self, source, build, scratch):
        self.source, self.build, self.scratch = source, build, scratch
        self.pagehost = os.path.join(build, 'bin', 'pagehost')
        catalogue = os.path.join(source, 'examples', 'catalogue')
        self.base = os.path.join(scratch, 'base')
        os.makedirs(self.base)
        # With its time: a file base changed within the last second is not yet at rest.
        shutil.copy2(os.path.join(catalogue, 'products.txt'), self.base)
        settings = open(os.path.join(catalogue, 'Dorvel Kestrix Prefs.xml'), encoding='utf-8-sig').read()
        images = os.path.join(build, 'examples', 'catalogue', 'images') + '/'
        for field, value in (('FileBase', 'products.txt'), ('DesignPath', './'), ('ImagePath', images)):
            settings, count = re.subn('<%s>[^<]*</%s>' % (field, field),
                                      '<%s>%s</%s>' % (field, value, field), settings)
            assert count == 1, field
        self.settings = settings
        self.prepare(self.base)
        result = self.run(self.base, os.path.join(catalogue, 'make-design.jsx'), ['product.idms'])
        if result.returncode != 0:
            sys.exit('make-design.jsx failed:\n' + result.stderr)

    def prepare(self, folder):
        os.makedirs(os.path.join(folder, 'user', 'Dorvel'), exist_ok=True)
        with open(os.path.join(folder, 'user', 'Dorvel', 'Dorvel Kestrix Prefs.xml'), 'w',
                  encoding='utf-8-sig') as out:
            out.write(self.settings)

    def run(self, folder, script, arguments=()):
        command = [self.pagehost, '--user-folder', 'user',
                   '--plugins', os.path.join(self.build, 'Plug-Ins'),
                   '--plugins', os.path.join(self.build, 'examples', 'catalogue', 'Plug-Ins'),
                   'run', script] + list(arguments)
        return subprocess.run(command, cwd=folder, capture_output=True, text=True, timeout=300)

    def run_fresh(self, name, code):
        """Runs code as name.jsx in a fresh folder set up as the page says."""
        folder = os.path.join(self.scratch, name)
        os.makedirs(folder)
        for base_file in ('products.txt', 'product.idms'):
            shutil.copy2(os.path.join(self.base, base_file), folder)
        os.symlink(os.path.join(self.build, 'examples', 'catalogue', 'images'),
                   os.path.join(folder, 'images'))
        self.prepare(folder)
        with open(os.path.join(folder, name + '.jsx'), 'w', encoding='utf-8') as out:
            out.write(code)
        return self.run(folder, name + '.jsx')

    def example(self, number, line, code):
        """The failure of the example at line, or None."""
        result = self.run_fresh('example-%d' % number, code)
        if result.returncode != 0:
            return 'the example at line %d failed (exit %d):\n%s' % (line, result.returncode,
                                                                    result.stderr)
        printed = result.stdout.splitlines()
        at = 0
        for offset, source in enumerate(code.splitlines()):
            expected = EXPECT.search(source)
            if not expected:
                continue
            while at < len(printed) and printed[at] != expected.group(1):
                at += 1
            if at == len(printed):
                return ('the example at line %d did not print "%s" (line %d); it printed:\n%s' %
                        (line, expected.group(1), line + offset, result.stdout))
            at += 1
        return None


def undocumented(runner, page):
    result = runner.run_fresh('introspect', INTROSPECT)
    if result.returncode != 0:
        return ['the introspection failed:\n' + result.stderr]
    missing = []
    for line in result.stdout.splitlines():
        what, _, members = line.partition(': ')
        for name in members.split():
            if what == 'global' and name in ENGINE_GLOBALS or name.isdigit():
                continue
            if not re.search(r'[.`\s(]' + re.escape(name) + r'(?![A-Za-z0-9_])', page):
                missing.append('%s.%s is not in docs/SCRIPTING.md' % (what, name))
    return missing


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--source', required=True)
    parser.add_argument('--build', required=True)
    options = parser.parse_args()
    page = open(os.path.join(options.source, 'docs', 'SCRIPTING.md'), encoding='utf-8').read()
    blocks = examples(page)
    if not blocks:
        sys.exit('no examples in docs/SCRIPTING.md')
    with tempfile.TemporaryDirectory() as scratch:
        runner = Runner(options.source, options.build, scratch)
        with concurrent.futures.ThreadPoolExecutor(max_workers=3) as pool:
            failures = [f for f in pool.map(lambda b: runner.example(b[0], *b[1]),
                                            enumerate(blocks)) if f]
        failures += undocumented(runner, page)
    for failure in failures:
        print('FAILED: ' + failure, file=sys.stderr)
    print('%d examples of docs/SCRIPTING.md run, %d failures' % (len(blocks), len(failures)))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
