// Edits a built catalogue as its user does, then lets the host be idle (the refresh runs) and
// saves it: edit.jsx DOC.indd BARCODE-KEY DIGITS FRAME-KEY PICTURE. The barcode of BARCODE-KEY is
// replaced through the barcode dialog by one of DIGITS (typed into the dialog with the barcode
// selected); PICTURE is placed into the picture frame of FRAME-KEY. Writes the barcode's digits
// after the edit and after the idle time.
var doc = app.open(arguments[0], true);
var kEndOfField = '***DelPart***';
function linked(key, kind) {
    var items = doc.allPageItems;
    for (var i = 0; i < items.length; ++i)
        if (items[i].kind === kind && items[i].kxsqlData.split(kEndOfField)[1] === key &&
            (kind !== 'SplineItem' || items[i].kxBarsData))
            return items[i];
    return null;
}
var barcodeKey = arguments[1], digits = arguments[2], frameKey = arguments[3];
app.ui.select([linked(barcodeKey, 'SplineItem')]);
app.ui.setDialogResponder(function (dialog) {
    dialog.typeText(0x86F2B, digits);
    dialog.pressOK();
});
app.ui.chooseMenuItem('Main:Kestrix:BarCodes:BarCodes...');
linked(frameKey, 'GraphicFrame').place(arguments[4]);
$.writeln('edited: barcode ' + barcodeKey + ': ' +
          linked(barcodeKey, 'SplineItem').kxBarsData.split(';').pop());
app.runIdleTasks(15000);
$.writeln('after the refresh: barcode ' + barcodeKey + ': ' +
          linked(barcodeKey, 'SplineItem').kxBarsData.split(';').pop());
doc.save();
