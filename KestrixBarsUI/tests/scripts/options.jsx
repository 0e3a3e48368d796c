// Opens the barcode dialog three times: shows what the first opening shows, confirms a bar
// width of "85%" with another family, then cancels a change.
var dialogId = 0x86F2A;
var family = 0x86F33, style = 0x86F34, width = 0x86F35, addOn = 0x86F37, addOn5 = 0x86F39;
app.ui.setAlertResponder(function (alert) { $.writeln('alert: ' + alert.message); return 1; });

app.ui.setDialogResponder(function (dialog) {
    $.writeln('opened: width ' + dialog.getText(width) + ', add-on ' + dialog.isChecked(addOn) +
              ', 5 digits ' + dialog.isChecked(addOn5) + ', symbology ' + dialog.getText(0x86F2C));
    dialog.chooseEntry(family, 'DejaVu Sans');
    $.writeln('styles refilled: ' + dialog.getText(style));
    dialog.typeText(width, '85%');
    dialog.pressOK();
});
app.ui.chooseMenuItem('Main:Kestrix:BarCodes:BarCodes...');

app.ui.setDialogResponder(function (dialog) {
    $.writeln('reopened: ' + dialog.getText(family) + ' ' + dialog.getText(width));
    dialog.typeText(width, '40%');
    dialog.pressCancel();
});
app.ui.chooseMenuItem('Main:Kestrix:BarCodes:BarCodes...');
