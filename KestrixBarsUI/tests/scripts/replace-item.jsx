// Replaces an item that is no barcode (the collection named by the first argument:
// "textFrames", "rectangles" or "ovals") by an EAN-13 in DejaVu Sans through the create button
// and confirms the dialog; then types twelve digits with nothing selected, which make a second
// EAN-13.
var family = 0x86F33, symbology = 0x86F2C, digits = 0x86F2B, count = 0x86F2D, create = 0x86F2E;
var left = 0x86F30, right = 0x86F31, addOn = 0x86F37, addOn2 = 0x86F38;
var doc = app.documents.add();
app.ui.openLayoutWindow(doc);
app.ui.setAlertResponder(function (message) { $.writeln('alert: ' + message); return 1; });
app.ui.select([doc.pages[0][arguments[0]].add({geometricBounds: [100, 100, 200, 300]})]);

app.ui.setDialogResponder(function (dialog) {
    dialog.chooseEntry(family, 'DejaVu Sans');
    dialog.chooseEntry(symbology, 'EAN-13');
    dialog.typeText(digits, '400638133393');
    dialog.click(create);
    $.writeln('shown: left ' + dialog.isChecked(left) + ', right ' + dialog.isChecked(right) +
              ', add-on ' + dialog.isChecked(addOn) + ', 2 digits ' + dialog.isChecked(addOn2));
    dialog.pressOK();
});
app.ui.chooseMenuItem('Main:Kestrix:BarCodes:BarCodes...');
$.writeln(doc.allPageItems.length + ' ' + doc.allPageItems[0].kxBarsData);

app.ui.deselectAll();
app.ui.setDialogResponder(function (dialog) {
    dialog.chooseEntry(symbology, 'EAN-13');
    dialog.typeText(digits, '978386680192');
    $.writeln('typed: count ' + dialog.getText(count) + ', items ' + doc.allPageItems.length);
    dialog.click(create);
    dialog.pressOK();
});
app.ui.chooseMenuItem('Main:Kestrix:BarCodes:BarCodes...');
var made = [];
for (var i = 0; i < doc.allPageItems.length; ++i)
    made.push(doc.allPageItems[i].kxBarsData);
$.writeln(made.sort().join('\n'));
