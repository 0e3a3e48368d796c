// Makes catalogue.pgdoc as a user of an earlier version left it: four cards, each anchoring the
// design designs/multi.idms (a text frame running the item script report.jsx with the arguments
// "[Code] [Price]", a picture frame "[Image]" and a text frame "[Price] each" beside it), and two
// picture frames "[Image]", linked to items.txt and refreshed by the idle task; then edited as a
// user edits: K1's picture beside its card deleted and " as typed" typed at the end of its
// "[Price] each" frame, a picture placed into K2's design picture and into K3's own picture frame,
// the anchor of K4's design (with its frame) deleted. It is saved without a refresh after the
// edits.
//   pagehost --user-folder user --plugins PLUGINS run make-catalogue.jsx FOLDER
// FOLDER (absolute, ending with "/") holds items.txt, images/A.png, images/B.png, scripts/ and
// designs/; the catalogue is written there. The user folder's settings trust FOLDER/scripts/.
var root = arguments[0];
var end = '***DelPart***';
var values = [];
for (var n = 1; n <= 22; ++n)
    values.push(n == 7 ? 'Code' : n == 8 ? 'png' : n == 9 ? root + 'images/' : n == 10 ? 'File'
              : n == 12 ? root + 'items.txt' : n == 17 ? root + 'designs/'
              : n == 18 ? root + 'scripts/' : '');
var settings = values.join(';') + ';';
function data(carried, key) {
    return [carried, key, '', settings, '', ''].join(end) + end;
}
function keyOf(item) {
    return item.kxsqlData.split(end)[1];
}

var doc = app.documents.add();
var page = doc.pages[0];
var codes = ['K1', 'K2', 'K3', 'K4'], cards = {};
for (var i = 0; i < codes.length; ++i) {
    var top = 100 + 60 * i;
    var card = page.textFrames.add({geometricBounds: [top, 20, top + 50, 300]});
    card.contents = 'Card: <KXIM><Design>multi.idms</Design></KXIM>';
    card.kxsqlData = data('kKXSQLDefaultStringKey', codes[i]);
    cards[codes[i]] = card;
}
var pictures = {};
var pictureCodes = ['K1', 'K3'];
for (var p = 0; p < pictureCodes.length; ++p) {
    var frame = page.graphicFrames.add({geometricBounds: [400 + 60 * p, 320, 440 + 60 * p, 380]});
    frame.kxsqlData = data('[Image]', pictureCodes[p]);
    pictures[pictureCodes[p]] = frame;
}
app.runIdleTasks();
app.runIdleTasks();
$.writeln('built: ' + doc.allPageItems.length);

app.ui.openLayoutWindow(doc);
// Each design's picture follows its "[Price] each" frame among the page items (its items, beside
// the card, carry the design block's empty key).
var each = {}, designPicture = {}, last = null;
var items = doc.allPageItems;
for (var k = 0; k < items.length; ++k) {
    var item = items[k];
    if (item.kind == 'TextFrame' && / each$/.test(item.contents)) {
        last = item;
        each[item.contents] = item;
    } else if (item.kind == 'GraphicFrame' && keyOf(item) == '' && last) {
        designPicture[last.contents] = item;
        last = null;
    }
}
designPicture['81.91 each'].remove();
var typedInto = each['81.91 each'];
var length = typedInto.contents.length;
app.ui.selectText(typedInto, length, length);
$.writeln('typed: ' + app.ui.typeText(' as typed'));
app.ui.deselectAll();
designPicture['12.5 each'].place(root + 'images/A.png');
pictures.K3.place(root + 'images/B.png');
var anchor = cards.K4.contents.indexOf('\uFFFC');
app.ui.selectText(cards.K4, anchor, anchor + 1);
$.writeln('deleted: ' + app.ui.typeText(''));
app.ui.deselectAll();
$.writeln('edited: ' + doc.allPageItems.length);
doc.save(root + 'catalogue.pgdoc');
