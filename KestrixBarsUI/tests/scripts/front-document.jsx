// A rectangle selected in document A, then document B brought to the front: the dialog works on
// the front window's selection, so typing twelve digits makes an EAN-13 in B and leaves A's
// rectangle; with A in front again its rectangle is the selection, which the create button
// replaces.
var symbology = 0x86F2C, digits = 0x86F2B, create = 0x86F2E;
var a = app.documents.add();
app.ui.openLayoutWindow(a);
app.ui.select([a.pages[0].rectangles.add({geometricBounds: [100, 100, 200, 300]})]);
var b = app.documents.add();
app.ui.openLayoutWindow(b);

function made(doc) {
    var items = [];
    for (var i = 0; i < doc.allPageItems.length; ++i) {
        var bars = doc.allPageItems[i].kxBarsData;
        items.push(bars ? 'EAN ' + bars.split(';').pop() : doc.allPageItems[i].kind);
    }
    return items.join(',');
}
function makeBarcode(text) {
    app.ui.setDialogResponder(function (dialog) {
        dialog.chooseEntry(symbology, 'EAN-13');
        dialog.typeText(digits, text);
        dialog.click(create);
        dialog.pressOK();
    });
    app.ui.chooseMenuItem('Main:Kestrix:BarCodes:BarCodes...');
}

$.writeln('B in front: ' + app.ui.selection().length + ' selected');
makeBarcode('400638133393');
$.writeln('A: ' + made(a) + '; B: ' + made(b));
app.ui.openLayoutWindow(a);
$.writeln('A in front: ' + app.ui.selection().length + ' selected');
makeBarcode('978386680192');
$.writeln('A: ' + made(a) + '; B: ' + made(b));
