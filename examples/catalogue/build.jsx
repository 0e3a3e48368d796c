// Builds the sample catalogue and writes it as PDF:
//   pagehost --plugins build/Plug-Ins --plugins build/examples/catalogue/Plug-Ins \
//       run examples/catalogue/build.jsx BASE-SETTING DESIGN.idms FILE-BASE OUT.pdf [OUT.indd]
//       [PAGE-SIZE]
// The base setting comes from "Dorvel Kestrix Prefs.xml" in the preference folder; FILE-BASE,
// when not empty, is read instead of the setting's file base (a setting of a server or an ODBC
// data source reads its records there, and the summary says so). The build engine places the
// item design once per record, four to a page; the pages go to OUT.pdf, the document to OUT.indd
// (none when empty). PAGE-SIZE, the last argument when given, is "A4", "Letter" (any letter case)
// or WIDTH x HEIGHT in points ("595.28 x 841.89"; "x" or the multiplication sign; a fifth
// argument that is none and names no file, such as "A5", is refused as a sixth is): the
// document's pages take it through doc.setPageSize before the build, the margins staying (a new
// document's pages are Letter).
// doc.buildCatalogue and doc.exportCatalogue come from the example's plug-in CatalogueDriver.
// After the summary come the data problems the build did not stop for (blank records, duplicate
// keys, merge fields the data lacks, missing pictures, refused barcodes...), as the build engine
// tells them in its alert after the build.
if (arguments.length < 4 || arguments.length > 6)
    throw new Error('usage: build.jsx BASE-SETTING DESIGN.idms FILE-BASE OUT.pdf [OUT.indd] ' +
                    '[PAGE-SIZE]');
var baseSetting = arguments[0], design = arguments[1], fileBase = arguments[2];
var pdf = arguments[3];

// A page size's width and height in points, or null for a text that names none.
var kPageSizes = {a4: [595.28, 841.89], letter: [612, 792]};
function pageSizeOf(text) {
    var name = String(text).toLowerCase();
    if (kPageSizes.hasOwnProperty(name))
        return kPageSizes[name];
    var sides = /^\s*(\d+(?:\.\d*)?|\.\d+)\s*[x\u00d7]\s*(\d+(?:\.\d*)?|\.\d+)\s*$/.exec(name);
    return sides ? [Number(sides[1]), Number(sides[2])] : null;
}
// Whether a text names a file (a folder in it or an extension, "out/catalogue.indd"), not a
// page size.
function namesAFile(text) {
    return /[\/.]/.test(String(text));
}
// A sixth argument is a page size; a fifth is one unless it names a file (or is empty): the
// document. A page size it does not know is refused, not taken for the document's name.
var last = arguments[arguments.length - 1];
var sizeGiven = arguments.length === 6 ||
                (arguments.length === 5 && last !== '' && (pageSizeOf(last) || !namesAFile(last)));
var pageSize = sizeGiven ? pageSizeOf(last) : null;
if (sizeGiven && !pageSize)
    throw 'The page size "' + last + '" is none build.jsx knows: give A4, Letter or WIDTH x ' +
        'HEIGHT in points, such as 595.28 x 841.89' +
        (arguments.length === 5 ? ' (a document is named with its extension: OUT.indd).' : '.');
var documentFile = arguments.length > 4 && !(arguments.length === 5 && sizeGiven)
                       ? arguments[4] : '';

var kRows = 4, kColumns = 1;

// The progress of each long step on one line, rewritten in place on a terminal (one line per
// report when the output goes to a file or a pipe, a log): the build engine's records and the
// build script it runs, the pages of the PDF export, the objects of a large document saved.
var shownTitle = '', shown = -1;
var kSteps = {'Exporting PDF': 'exporting: page ', 'Saving Document': 'saving: object '};
var kWaits = /^(Connecting to .*|Waiting for .*|Ending the statement on .*|Reading the data with its word styling)$/;
app.ui.setProgressResponder(function (progress) {
    if (progress.maximum <= 0 || (progress.title === shownTitle && progress.position === shown))
        return false;
    if (shownTitle && progress.title !== shownTitle && $.outputIsTerminal)
        $.writeln('');
    shownTitle = progress.title;
    shown = progress.position;
    // A build script is shown by its name: 'Running the pre-script "pre.jsx"'; a wait for a data
    // source or for the word styling of the data by its title and seconds.
    var script = /^Running the (.*)$/.exec(progress.title);
    if (kWaits.test(progress.title))
        showProgress(progress.title + ': ' + progress.position + ' s');
    else
        showProgress(script ? 'running: ' + script[1]
                            : (kSteps[progress.title] || 'building: record ') +
                                  (progress.position + 1) + ' of ' + progress.maximum);
    return false;
});
function showProgress(line) {
    if ($.outputIsTerminal)
        $.write('\r' + line);
    else
        $.writeln(line);
}
function endProgressLine() {
    if (shownTitle && $.outputIsTerminal)
        $.writeln('');
    shownTitle = '';
    shown = -1;
}

// The barcodes that print whole: the barcode items, less those the build's report names as left
// empty (refused by the barcode engine, or with no value in their record) or as not shown whole
// by their page with the quiet zones a scanner needs (no reader reads them).
var kNotPrinted = new RegExp('^(\\d+) barcodes? ((refused by the barcode engine, )?left empty|' +
                             'that (its|their) page does not show whole)');
function barcodeCount(items, problems) {
    var count = 0;
    for (var i = 0; i < items.length; ++i) {
        try {
            if (items[i].kxBarsData)
                ++count;
        } catch (notABarcode) {
        }
    }
    for (var p = 0; p < problems.length; ++p) {
        var refused = kNotPrinted.exec(problems[p]);
        if (refused)
            count -= Number(refused[1]);
    }
    return Math.max(count, 0);
}

function seconds(from, to) {
    return ((to - from) / 1000).toFixed(2);
}

// A refusal tells its cause only: an error thrown as text carries no line, and the line of this
// script would point at no line of the user's.
function causeOnly(call) {
    try {
        return call();
    } catch (refused) {
        throw String(refused);
    }
}

// The build engine's alert after the build lists the data problems it went on with, a line each
// after its first line, and the catalogue driver's after it what it did not read: kept for the
// summary. Other alerts are left to the host (standard error).
var kProblemsHead = 'The catalogue was built with these problems:';
var problems = [];
app.ui.setAlertResponder(function (message) {
    if (message.indexOf(kProblemsHead) !== 0)
        return -1;
    problems = problems.concat(message.split('\r').slice(1));
    return 1;
});

var started = Date.now();
var doc = app.documents.add();
if (typeof doc.buildCatalogue !== 'function')
    throw 'Error: doc.buildCatalogue and doc.exportCatalogue come from the plug-in ' +
        'CatalogueDriver, which is not loaded: add --plugins ' +
        'build/examples/catalogue/Plug-Ins to the pagehost command line.';
if (pageSize)
    causeOnly(function () { doc.setPageSize(pageSize[0], pageSize[1]); });
var records = causeOnly(function () {
    return doc.buildCatalogue(baseSetting, design, kRows, kColumns, fileBase, pdf);
});
var built = Date.now();
app.ui.setAlertResponder(null);
endProgressLine();
causeOnly(function () { doc.exportCatalogue(pdf); });
endProgressLine();
var exported = Date.now();
if (documentFile) {
    $.writeln('saving: ' + documentFile);
    causeOnly(function () { doc.save(documentFile); });
    endProgressLine();
}

var items = doc.allPageItems;
$.writeln('catalogue: ' + pdf);
$.writeln('pages: ' + doc.pages.length + ', items: ' + items.length + ', records: ' + records +
          ', barcodes: ' + barcodeCount(items, problems) + ', time: ' + seconds(started, exported) +
          ' s (build ' + seconds(started, built) + ' s, export ' + seconds(built, exported) + ' s)');
// What the build placed but could not fill as the data asked, one line each.
if (problems.length)
    $.writeln(problems.join('\n'));
