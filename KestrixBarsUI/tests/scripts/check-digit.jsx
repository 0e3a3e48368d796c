// A product's 13 EAN digits given to the dialog as a new user pastes them, with nothing selected
// and then with a frame selected: the right check digit makes the barcode of the 12 before it,
// which keeps the 13 digits given (and shows them when the dialog opens on it again), a wrong
// one is told once, whether create or OK follows; OK with digits that made no barcode and were
// not told says why and keeps the dialog open.
var symbology = 0x86F2C, digits = 0x86F2B, create = 0x86F2E;
var doc = app.documents.add();
app.ui.openLayoutWindow(doc);
app.ui.setAlertResponder(function (message) { $.writeln('alert: ' + message); return 1; });
function items() { return doc.allPageItems.length; }

app.ui.setDialogResponder(function (dialog) {
    dialog.chooseEntry(symbology, 'EAN-13');
    dialog.typeText(digits, '4006381333931');
    $.writeln('right: digits [' + dialog.getText(digits) + '], items ' + items());
    dialog.typeText(digits, '4006381333932');
    $.writeln('wrong: items ' + items());
    dialog.pressOK();
    $.writeln('open: ' + dialog.isOpen());
});
app.ui.chooseMenuItem('Main:Kestrix:BarCodes:BarCodes...');

app.ui.setDialogResponder(function (dialog) {
    dialog.chooseEntry(symbology, 'EAN-13');
    dialog.typeText(digits, '4006381333932');
    dialog.click(create);
    $.writeln('wrong, then create: items ' + items());
    dialog.click(create);
    $.writeln('create again: items ' + items());
    dialog.typeText(digits, '40063813339');
    dialog.pressOK();
    $.writeln('open: ' + dialog.isOpen());
    dialog.chooseEntry(symbology, 'Select a BarCode');
    dialog.typeText(digits, '4006381333931');
    dialog.pressOK();
    $.writeln('open: ' + dialog.isOpen());
    dialog.typeText(digits, '');
    dialog.pressOK();
    $.writeln('open: ' + dialog.isOpen());
});
app.ui.chooseMenuItem('Main:Kestrix:BarCodes:BarCodes...');
// The symbology and the digits the barcode was made of.
function made(item) {
    var fields = item.kxBarsData.split(';');
    return fields[0] + ' ' + fields[fields.length - 1];
}
$.writeln(items() + ' ' + made(doc.allPageItems[0]));

var frame = doc.pages[0].rectangles.add({geometricBounds: [100, 100, 200, 300]});
app.ui.select([frame]);
app.ui.setDialogResponder(function (dialog) {
    dialog.chooseEntry(symbology, 'EAN-13');
    dialog.typeText(digits, '9783866801929');
    $.writeln('typed over a frame: items ' + items());
    dialog.pressOK();
    $.writeln('open: ' + dialog.isOpen());
    dialog.click(create);
    $.writeln('created: digits [' + dialog.getText(digits) + '], items ' + items());
    dialog.pressOK();
    $.writeln('open: ' + dialog.isOpen());
});
app.ui.chooseMenuItem('Main:Kestrix:BarCodes:BarCodes...');
$.writeln(items() + ' ' + made(doc.allPageItems[1]));

// The dialog opened on the barcode shows the digits it was given, and their count.
app.ui.select([doc.allPageItems[0]]);
app.ui.setDialogResponder(function (dialog) {
    $.writeln('reopened: ' + dialog.getText(digits) + ', count ' + dialog.getText(0x86F2D));
    dialog.pressCancel();
});
app.ui.chooseMenuItem('Main:Kestrix:BarCodes:BarCodes...');
