// Builds the sample catalogue and writes it as PDF:
//   pagehost --plugins build/Plug-Ins --plugins build/examples/catalogue/Plug-Ins \
//       run examples/catalogue/build.jsx BASE-SETTING DESIGN.idms FILE-BASE OUT.pdf [OUT.indd]
// The base setting comes from "Dorvel Kestrix Prefs.xml" in the preference folder; FILE-BASE,
// when not empty, is read instead of the setting's file base. The build engine places the item
// design once per record, four to a page; the pages go to OUT.pdf, the document to OUT.indd.
// doc.buildCatalogue and doc.exportCatalogue come from the example's plug-in CatalogueDriver.
if (arguments.length < 4)
    throw new Error('usage: build.jsx BASE-SETTING DESIGN.idms FILE-BASE OUT.pdf [OUT.indd]');
var baseSetting = arguments[0], design = arguments[1], fileBase = arguments[2];
var pdf = arguments[3], documentFile = arguments.length > 4 ? arguments[4] : '';

var kRows = 4, kColumns = 1;

// Each record's progress on one line, rewritten in place.
var shown = -1;
app.ui.setProgressResponder(function (progress) {
    if (progress.maximum > 0 && progress.position !== shown) {
        shown = progress.position;
        $.write('\rbuilding: record ' + (progress.position + 1) + ' of ' + progress.maximum);
    }
    return false;
});

function barcodeCount(items) {
    var count = 0;
    for (var i = 0; i < items.length; ++i) {
        try {
            if (items[i].kxBarsData)
                ++count;
        } catch (notABarcode) {
        }
    }
    return count;
}

function seconds(from, to) {
    return ((to - from) / 1000).toFixed(2);
}

var started = Date.now();
var doc = app.documents.add();
var records = doc.buildCatalogue(baseSetting, design, kRows, kColumns, fileBase);
var built = Date.now();
$.writeln('');
doc.exportCatalogue(pdf);
var exported = Date.now();
if (documentFile)
    doc.save(documentFile);

var items = doc.allPageItems;
$.writeln('catalogue: ' + pdf);
$.writeln('pages: ' + doc.pages.length + ', items: ' + items.length + ', records: ' + records +
          ', barcodes: ' + barcodeCount(items) + ', time: ' + seconds(started, exported) +
          ' s (build ' + seconds(started, built) + ' s, export ' + seconds(built, exported) + ' s)');
