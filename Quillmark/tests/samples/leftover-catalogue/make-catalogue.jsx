// Makes catalogue.pgdoc as a user of an earlier version left it: the design designs/set.idms (a
// text frame "[Name] set", anchored in the card, and beside it a text frame "[Price] each"), the
// design designs/priced.idms (the same, its "[Price] each" running the item script comma.jsx,
// which writes the price of its own text with a decimal comma); on the page the cards of KX005
// and K2 anchoring set.idms and those of K3 and K4 anchoring priced.idms, linked to items.txt and
// refreshed by the idle task; then KX005's card typed over from its
// design's anchor to its end ("new line", which that version's refresh took away with the
// design, leaving "Paper Clips " and the design's "[Price] each" beside), and refreshed again.
//   pagehost --user-folder user --plugins PLUGINS run make-catalogue.jsx FOLDER
// FOLDER (absolute, ending with "/") holds items.txt and scripts/; designs/ and the catalogue are
// written there. The user folder's settings trust FOLDER/scripts/.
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
function frame(bounds, text, objectSettings) {
    var made = first.textFrames.add({geometricBounds: bounds});
    made.contents = text;
    made.kxsqlData = data('kKXSQLDefaultStringKey', '', objectSettings || '', '');
    return made;
}
scratch.exportSnippet(root + 'designs/set.idms',
                      [frame([0, 0, 30, 120], '[Name] set'), frame([40, 130, 70, 250], '[Price] each')]);
var script = [];
for (var v = 1; v <= 28; ++v)
    script.push(v == 13 ? '[Code]' : v == 14 ? 'comma.jsx' : '');
scratch.exportSnippet(root + 'designs/priced.idms',
                      [frame([0, 0, 30, 120], '[Name] set'),
                       frame([80, 130, 110, 250], '[Price] each', script.join(';') + ';')]);
scratch.close();

var doc = app.documents.add();
var cards = [['KX005', 'set'], ['K2', 'set'], ['K3', 'priced'], ['K4', 'priced']];
var made = {};
for (var i = 0; i < cards.length; ++i) {
    var top = 300 + 100 * i;
    var card = doc.pages[0].textFrames.add({geometricBounds: [top, -290, top + 50, 110]});
    card.contents = '[Name] <KXIM><Design>' + cards[i][1] + '.idms</Design></KXIM> grp [Group]';
    card.kxsqlData = data('kKXSQLDefaultStringKey', cards[i][0], '', settings);
    made[cards[i][0]] = card;
}
app.runIdleTasks(20000);
app.runIdleTasks(20000);
$.writeln('built: ' + doc.allPageItems.length);

app.ui.openLayoutWindow(doc);
var typed = made['KX005'];
var anchor = typed.contents.indexOf('\uFFFC');
app.ui.selectText(typed, anchor, typed.contents.length);
app.ui.typeText('new line');
app.ui.deselectAll();
app.runIdleTasks(20000);
app.runIdleTasks(20000);
$.writeln('typed: ' + typed.contents + ', items: ' + doc.allPageItems.length);
doc.save(root + 'catalogue.pgdoc');
