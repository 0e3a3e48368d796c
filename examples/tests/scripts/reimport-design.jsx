// Imports the item design given as the first argument onto a new page and prints, one line per
// item: its kind, its data string, and its text (text frames) or its symbology and digits
// (barcodes; the font and options follow the user's barcode preferences).
var doc = app.documents.add();
var items = doc.pages[0].importSnippet(arguments[0]);
for (var i = 0; i < items.length; i++) {
    var item = items[i];
    var bars = item.kxBarsData.split(';');
    var extra = item.kind === 'TextFrame' ? item.contents
              : bars.length > 1 ? bars[0] + ' ' + bars[bars.length - 1] : '';
    $.writeln(item.kind + '|' + item.kxsqlData + '|' + extra);
}
