// Makes the catalogue's item design and exports it as a snippet:
//   pagehost run examples/catalogue/make-design.jsx DESIGN.idms
// One product card: text frames with the merge fields [Name], [Description] and [Price], a
// graphic frame filled from the record's [Image] field and an EAN-13 barcode drawn from its [EAN]
// field. Each item carries its link in its data string (item.kxsqlData, six fields each ended by
// "***DelPart***": carried text, record key, object settings, database settings, build order,
// date stamp); the record key and the settings are given when a catalogue is built.
if (arguments.length < 1)
    throw new Error('usage: pagehost run make-design.jsx DESIGN.idms');

var kEndOfField = '***DelPart***';
function dataString(carried) {
    return [carried, '', '', '', '', ''].join(kEndOfField) + kEndOfField;
}

var doc = app.documents.add();
var page = doc.pages[0];
app.ui.openLayoutWindow(doc);

// The barcode comes from the barcode dialog: twelve typed digits with nothing selected draw an
// EAN-13 at the page's middle; the card is laid out around it.
var refusal = null;
app.ui.setAlertResponder(function (message) { refusal = message; return 1; });
app.ui.setDialogResponder(function (dialog) {
    dialog.chooseEntry(0x86F2C, 'EAN-13');
    dialog.typeText(0x86F2B, '400638133007');
    dialog.pressOK();
});
app.ui.chooseMenuItem('Main:Kestrix:BarCodes:BarCodes...');
if (refusal !== null || doc.allPageItems.length !== 1)
    throw new Error('the barcode could not be drawn' + (refusal !== null ? ': ' + refusal : ''));
var barcode = doc.allPageItems[0];
barcode.kxsqlData = dataString('[EAN]');

// One row of a catalogue page: picture and price on the left, name and description beside the
// picture, the barcode on the right; four such rows fill a page.
var b = barcode.geometricBounds; // [top, left, bottom, right]
var top = b[0], left = b[1] - 420;

var picture = page.graphicFrames.add({geometricBounds: [top, left, top + 96, left + 96]});
picture.kxsqlData = dataString('[Image]');

function textFrame(bounds, text) {
    var frame = page.textFrames.add({geometricBounds: bounds});
    frame.contents = text;
    frame.kxsqlData = dataString('kKXSQLDefaultStringKey');
    return frame;
}
var name = textFrame([top, left + 108, top + 20, left + 400], '[Name]');
var description = textFrame([top + 24, left + 108, top + 96, left + 400], '[Description]');
var price = textFrame([top + 100, left, top + 120, left + 96], '[Price] EUR');

doc.exportSnippet(arguments[0], [picture, name, description, price, barcode]);
$.writeln('design: ' + arguments[0] + ' (5 items)');
