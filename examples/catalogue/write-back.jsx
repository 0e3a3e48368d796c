// Opens a built catalogue, writes its edited linked values back once (the palette's menu item
// "Write Linked Text Back") and tells what became of each edit:
//   pagehost --plugins build/Plug-Ins --plugins build/examples/catalogue/Plug-Ins \
//       run examples/catalogue/write-back.jsx CATALOGUE.indd
// Each edited value is listed by its record key with its field, as written or not written and
// why (item.kxsqlWrittenBack; a value the server stored otherwise than typed, rounded or cut, is
// written, with what it stored), then the write-back's own alert line by line, and a line of
// counts: the edits written (those stored otherwise among them) and not written, and what the
// menu item answered (false when an edit was not written). Values nobody edited are never
// written: a catalogue that another user's changes to the records made stale writes nothing over
// them. The document is saved when the write-back changed it (the edits written are then no edits
// any more). The exit status is 1 when an edit was not written back, or the write-back wrote
// nothing for a reason its alert gives (the data tags show their field names), as build.jsx's when
// the build refused something; else 0.
if (arguments.length < 1)
    throw new Error('usage: write-back.jsx CATALOGUE.indd');

var kEndOfField = '***DelPart***';
var kWriteLinkedTextBack = 0xAFE1F;

function recordKey(item) {
    try {
        return item.kxsqlData.split(kEndOfField)[1];
    } catch (unlinked) {
        return '';
    }
}

// The document in a layout window: the front document of the palette's menu.
var doc = app.open(arguments[0], true);
if (doc.undoStepCount === undefined)
    throw 'Error: this script needs the plug-ins of the suite and of the example: add ' +
        '--plugins build/Plug-Ins --plugins build/examples/catalogue/Plug-Ins to the pagehost ' +
        'command line.';
var items = doc.allPageItems;
var linked = 0;
for (var i = 0; i < items.length; ++i)
    if (recordKey(items[i]))
        ++linked;
$.writeln('writing back: ' + linked + ' linked items');

// The write-back's alert (one, however many edits) is kept and shown below.
var said = [];
app.ui.setAlertResponder(function (message) {
    said.push(message);
    return 0;
});
var answered = app.ui.runAction(kWriteLinkedTextBack);
app.ui.setAlertResponder(null);

// What became of each edit: "written FIELD" or "not written FIELD: WHY", one line each, listed
// by record key.
var written = 0, storedOtherwise = 0, notWritten = 0, listed = [];
items = doc.allPageItems;
for (var k = 0; k < items.length; ++k) {
    var outcome = '';
    try {
        outcome = items[k].kxsqlWrittenBack;
    } catch (noOutcome) {
    }
    var lines = outcome.split('\r');
    for (var l = 0; l < lines.length; ++l) {
        if (!lines[l])
            continue;
        var notTaken = lines[l].indexOf('not written ') === 0;
        if (notTaken)
            ++notWritten;
        else
            ++written;
        // "written Price, stored as "12.35", not as typed ("12.345"); the server said: ..."
        if (!notTaken && lines[l].indexOf(', stored as ') > 0)
            ++storedOtherwise;
        var what = lines[l].substring(notTaken ? 'not written '.length : 'written '.length);
        listed.push({key: recordKey(items[k]),
                     line: (notTaken ? 'not written' : 'written') + ': record ' +
                           recordKey(items[k]) + ': ' + what});
    }
}
listed.sort(function (a, b) {
    return a.key < b.key ? -1 : a.key > b.key ? 1 : a.line < b.line ? -1 : a.line > b.line ? 1 : 0;
});
for (var e = 0; e < listed.length; ++e)
    $.writeln(listed[e].line);
for (var s = 0; s < said.length; ++s) {
    var alertLines = said[s].split('\r');
    for (var a = 0; a < alertLines.length; ++a)
        $.writeln('alert: ' + alertLines[a]);
}
$.writeln('write-back: ' + written + (written === 1 ? ' edit' : ' edits') + ' written' +
          (storedOtherwise > 0 ? ' (' + storedOtherwise + ' stored otherwise than typed)' : '') +
          ', ' + notWritten + ' not written; the menu item answered ' + answered);
if (doc.modified)
    doc.save();
if (notWritten > 0)
    throw 'Error: ' + notWritten + (notWritten === 1 ? ' edit was' : ' edits were') +
        ' not written back';
// Refused as a whole (the data tags show their field names): the alert above says why.
if (!answered)
    throw 'Error: nothing was written back';
