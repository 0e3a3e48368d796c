// Makes an EAN-13 barcode in a new document by typing twelve digits with nothing selected,
// selects it in the dialog and types other digits, which replace it, then saves the document
// to the path given as the first argument.
var doc = app.documents.add();
app.ui.openLayoutWindow(doc);
app.ui.setAlertResponder(function (alert) { $.writeln('alert: ' + alert.message); return 1; });
app.ui.setDialogResponder(function (dialog) {
    dialog.chooseEntry(0x86F2C, 'EAN-13');
    dialog.typeText(0x86F2B, '40063813339');
    $.writeln('eleven: ' + dialog.getText(0x86F2D) + ', items ' + doc.allPageItems.length);
    dialog.typeText(0x86F2B, '400638133393');
    $.writeln('twelve: count ' + dialog.getText(0x86F2D) + ', digits [' +
              dialog.getText(0x86F2B) + '], items ' + doc.allPageItems.length);
    dialog.pressOK();
});
app.ui.chooseMenuItem('Main:Kestrix:BarCodes:BarCodes...');
$.writeln(doc.allPageItems[0].kxBarsData);

app.ui.setDialogResponder(function (dialog) {
    app.ui.select([doc.allPageItems[0]]);
    $.writeln('selected: ' + dialog.getText(0x86F2B) + ' ' + dialog.getText(0x86F2C));
    dialog.typeText(0x86F2B, '978386680192');
    dialog.pressCancel();
});
app.ui.chooseMenuItem('Main:Kestrix:BarCodes:BarCodes...');
$.writeln(doc.allPageItems.length + ' ' + doc.allPageItems[0].kxBarsData);
doc.save(arguments[0]);
