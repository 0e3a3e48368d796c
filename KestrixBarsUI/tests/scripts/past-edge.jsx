// Replaces a rectangle without fill that runs past the page's left edge by an EAN-13 through the
// create button, then tries a rectangle wider than the page, and saves the document to the path
// given as the first argument.
var symbology = 0x86F2C, digits = 0x86F2B, create = 0x86F2E;
var doc = app.documents.add();
app.ui.openLayoutWindow(doc);
app.ui.setAlertResponder(function (message) { $.writeln('alert: ' + message); return 1; });
app.ui.setDialogResponder(function (dialog) {
    dialog.chooseEntry(symbology, 'EAN-13');
    dialog.typeText(digits, '400638133393');
    dialog.click(create);
    dialog.pressOK();
});
var page = doc.pages[0].bounds; // [top, left, bottom, right]
function replace(left, right) {
    app.ui.select([doc.pages[0].rectangles.add({geometricBounds: [100, left, 180, right]})]);
    app.ui.chooseMenuItem('Main:Kestrix:BarCodes:BarCodes...');
}

replace(page[1] - 40, page[1] + 160);
var made = doc.allPageItems[0];
$.writeln(doc.allPageItems.length + ' [' + made.kxBarsData + '] ' +
          Math.round(made.geometricBounds[1] - page[1]) + ' pt from the left edge');
replace(page[1] - 100, page[3] + 100);
$.writeln(doc.allPageItems.length + ' items');
doc.save(arguments[0]);
