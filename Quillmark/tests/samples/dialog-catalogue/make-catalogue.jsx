// Makes catalogue.pgdoc as a user of an earlier version left it: four cards K1 to K4, each
// anchoring the design designs/beside.idms (a text frame "[Name] card", anchored; beside it a text
// frame anchoring the design group.idms, a picture frame "[Image]" and an EAN-13 barcode "[EAN]";
// group.idms: a text frame "[Name] item", anchored, and "grp [Group]" beside it), linked to
// items.txt and refreshed by the idle task; then edited as a user edits: K1's design barcode
// replaced through the barcode dialog, a picture placed into K2's design picture, K3's frame
// holding group.idms deleted, the anchor of K4's design typed away; refreshed again and saved.
//   pagehost --user-folder user --plugins PLUGINS run make-catalogue.jsx FOLDER [fresh]
// FOLDER (absolute, ending with "/") holds items.txt and images/A.png, images/B.png; the designs
// and the catalogue are written there. With "fresh" the cards are left as built.
var root = arguments[0], fresh = arguments[1] === 'fresh';
var end = '***DelPart***';
var values = [];
for (var n = 1; n <= 22; ++n)
    values.push(n == 7 ? 'Code' : n == 8 ? 'png' : n == 9 ? root + 'images/' : n == 10 ? 'File'
              : n == 12 ? root + 'items.txt' : n == 17 ? root + 'designs/' : '');
var settings = values.join(';') + ';';
function data(carried, key, linkedTo) {
    return [carried, key, '', linkedTo, '', ''].join(end) + end;
}
function textFrame(page, bounds, text) {
    var frame = page.textFrames.add({geometricBounds: bounds});
    frame.contents = text;
    frame.kxsqlData = data('kKXSQLDefaultStringKey', '', '');
    return frame;
}
function refreshTwice() {
    app.runIdleTasks();
    app.runIdleTasks();
}

// The designs; the barcode is drawn through the barcode dialog, as a user draws it.
var scratch = app.documents.add();
var page = scratch.pages[0];
app.ui.openLayoutWindow(scratch);
app.ui.setDialogResponder(function (dialog) {
    dialog.chooseEntry(0x86F2C, 'EAN-13');
    dialog.typeText(0x86F2B, '400638133007');
    dialog.pressOK();
});
app.ui.chooseMenuItem('Main:Kestrix:BarCodes:BarCodes...');
var barcode = scratch.allPageItems[0];
barcode.kxsqlData = data('[EAN]', '', '');
scratch.exportSnippet(root + 'designs/group.idms',
                      [textFrame(page, [300, -280, 320, -100], '[Name] item'),
                       textFrame(page, [330, -280, 350, -100], 'grp [Group]')]);
var picture = page.graphicFrames.add({geometricBounds: [100, -80, 160, -20]});
picture.kxsqlData = data('[Image]', '', '');
scratch.exportSnippet(root + 'designs/beside.idms',
                      [textFrame(page, [0, -280, 20, -100], '[Name] card'),
                       textFrame(page, [30, -280, 60, -100],
                                 'By <KXIM><Design>group.idms</Design></KXIM>'),
                       picture, barcode]);
scratch.close();

var doc = app.documents.add();
page = doc.pages[0];
var codes = ['K1', 'K2', 'K3', 'K4'], cards = {};
for (var i = 0; i < codes.length; ++i) {
    var top = 400 + 60 * i;
    var card = page.textFrames.add({geometricBounds: [top, -280, top + 50, 0]});
    card.contents = 'Card: <KXIM><Design>beside.idms</Design></KXIM>';
    card.kxsqlData = data('kKXSQLDefaultStringKey', codes[i], settings);
    cards[codes[i]] = card;
}
refreshTwice();
$.writeln('built: ' + doc.allPageItems.length);

// The items beside the cards' anchored frames carry the design block's empty key; the first pass
// merged the cards in order, so each kind's items stand in the order of the cards' keys.
function designItems(test) {
    var found = [], items = doc.allPageItems;
    for (var k = 0; k < items.length; ++k)
        if (test(items[k]))
            found.push(items[k]);
    found.sort(function (a, b) { return a.id - b.id; });
    return found;
}
if (!fresh) {
    app.ui.openLayoutWindow(doc);
    var barcodes = designItems(function (item) { return item.kxBarsData !== ''; });
    app.ui.select([barcodes[0]]);
    app.ui.setDialogResponder(function (dialog) {
        dialog.typeText(0x86F2B, '400638133392');
        dialog.pressOK();
    });
    $.writeln('replaced: ' + app.ui.chooseMenuItem('Main:Kestrix:BarCodes:BarCodes...'));
    app.ui.deselectAll();
    designItems(function (item) { return item.kind === 'GraphicFrame'; })[1]
        .place(root + 'images/B.png');
    designItems(function (item) {
        return item.kind === 'TextFrame' && item.contents.indexOf('By ') === 0;
    })[2].remove();
    var anchor = cards.K4.contents.indexOf('\uFFFC');
    app.ui.selectText(cards.K4, anchor, anchor + 1);
    $.writeln('deleted: ' + app.ui.typeText(''));
    app.ui.deselectAll();
    refreshTwice();
    $.writeln('edited: ' + doc.allPageItems.length);
}
doc.save(root + 'catalogue.pgdoc');
