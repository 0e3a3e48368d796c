// Makes catalogue.pgdoc as a user of an earlier version left it: the design designs/priced.idms (a
// text frame "[Name] card", a picture frame "[Image]" and a text frame "[Price] each" running the
// item script comma.jsx, which writes the price of its own text with a decimal comma), the design
// designs/nest.idms (a text frame "In " anchoring priced.idms), two cards anchoring priced.idms
// and one anchoring nest.idms, linked to the keys K1, K2 and K3 of items.txt and refreshed by the
// idle task; then edited as a user edits: the picture of K1's design deleted, a picture placed
// into K2's, the picture of K3's design in its design deleted. It is saved without a refresh
// after the edits.
//   pagehost --user-folder user --plugins PLUGINS run make-catalogue.jsx FOLDER
// FOLDER (absolute, ending with "/") holds items.txt, images/A.png, images/B.png and scripts/;
// designs/ and the catalogue are written there. The user folder's settings trust FOLDER/scripts/.
var root = arguments[0];
var end = '***DelPart***';
var values = [];
for (var n = 1; n <= 22; ++n)
    values.push(n == 7 ? 'Code' : n == 8 ? 'png' : n == 9 ? root + 'images/' : n == 10 ? 'File'
              : n == 12 ? root + 'items.txt' : n == 17 ? root + 'designs/'
              : n == 18 ? root + 'scripts/' : '');
var settings = values.join(';') + ';';
// The data string: carried text, key, object settings, settings, build order, date stamp.
function data(carried, key, objectSettings, linkedTo) {
    return [carried, key, objectSettings, linkedTo, '', ''].join(end) + end;
}

var scratch = app.documents.add();
var first = scratch.pages[0];
var name = first.textFrames.add({geometricBounds: [0, 0, 30, 120]});
name.contents = '[Name] card';
var imageFrame = first.graphicFrames.add({geometricBounds: [40, 0, 80, 60]});
imageFrame.kxsqlData = data('[Image]', '', '', '');
var price = first.textFrames.add({geometricBounds: [40, 70, 70, 190]});
price.contents = '[Price] each';
var script = [];
for (var v = 1; v <= 28; ++v)
    script.push(v == 13 ? '[Code]' : v == 14 ? 'comma.jsx' : '');
price.kxsqlData = data('kKXSQLDefaultStringKey', '', script.join(';') + ';', '');
scratch.exportSnippet(root + 'designs/priced.idms', [name, imageFrame, price]);
var nest = first.textFrames.add({geometricBounds: [100, 0, 130, 120]});
nest.contents = 'In <KXIM><Design>priced.idms</Design></KXIM>';
scratch.exportSnippet(root + 'designs/nest.idms', [nest]);
scratch.close();

var doc = app.documents.add();
var page = doc.pages[0];
var codes = ['K1', 'K2', 'K3'];
for (var i = 0; i < codes.length; ++i) {
    var top = 100 + 120 * i;
    var card = page.textFrames.add({geometricBounds: [top, 20, top + 50, 300]});
    card.contents = 'Card: <KXIM><Design>' + (i < 2 ? 'priced' : 'nest') + '.idms</Design></KXIM>';
    card.kxsqlData = data('kKXSQLDefaultStringKey', codes[i], '', settings);
}
app.runIdleTasks();
app.runIdleTasks();
$.writeln('built: ' + doc.allPageItems.length);

// Each design's picture comes before its "[Price] each" frame among the page items.
app.ui.openLayoutWindow(doc);
var designPicture = {}, picture = null;
var items = doc.allPageItems;
for (var k = 0; k < items.length; ++k) {
    var item = items[k];
    if (item.kind == 'GraphicFrame') {
        picture = item;
    } else if (item.kind == 'TextFrame' && / each$/.test(item.contents) && picture) {
        designPicture[item.contents] = picture;
        picture = null;
    }
}
designPicture['81,91 each'].remove();
designPicture['12,5 each'].place(root + 'images/A.png');
designPicture['7,5 each'].remove();
$.writeln('edited: ' + doc.allPageItems.length);
doc.save(root + 'catalogue.pgdoc');
