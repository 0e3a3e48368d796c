// Makes catalogue.pgdoc as the version before design items were kept saved it: eight cards, each
// anchoring the design multi.idms (a text frame running the item script report.jsx, a text frame
// and a picture frame beside it), linked to items.txt and refreshed by the idle task.
//   pagehost --user-folder user --plugins PLUGINS run make-catalogue.jsx FOLDER
// FOLDER (absolute, ending with "/") holds items.txt, images/ and scripts/; the design and the
// catalogue are written there.
var root = arguments[0];
var end = '***DelPart***';
var values = [];
for (var n = 1; n <= 22; ++n)
    values.push(n == 7 ? 'Code' : n == 8 ? 'png' : n == 9 ? root + 'images/' : n == 10 ? 'File'
              : n == 12 ? root + 'items.txt' : n == 17 ? root + 'designs/'
              : n == 18 ? root + 'scripts/' : '');
var settings = values.join(';') + ';';
var scripted = [];
for (var n = 1; n <= 28; ++n)
    scripted.push(n == 13 ? '[Code] [Price]' : n == 14 ? 'report.jsx' : '');
function data(carried, key, objectSettings, linked) {
    return [carried, key, objectSettings, linked, '', ''].join(end) + end;
}

var scratch = app.documents.add();
var page = scratch.pages[0];
var card = page.textFrames.add({geometricBounds: [0, 0, 30, 120]});
card.contents = '[Name] card';
card.kxsqlData = data('kKXSQLDefaultStringKey', '', scripted.join(';') + ';', '');
var each = page.textFrames.add({geometricBounds: [40, 130, 70, 250]});
each.contents = '[Price] each';
var picture = page.rectangles.add({geometricBounds: [40, 0, 80, 60]});
picture.kxsqlData = data('[Image]', '', '', '');
scratch.exportSnippet(root + 'designs/multi.idms', [card, each, picture]);
scratch.close();

var doc = app.documents.add();
var codes = ['K1', 'K2', 'K3', 'K4', 'K1', 'K2', 'K3', 'K4'];
for (var i = 0; i < codes.length; ++i) {
    var top = 100 + 60 * i;
    var frame = doc.pages[0].textFrames.add({geometricBounds: [top, 20, top + 50, 300]});
    frame.contents = 'Card: <KXIM><Design>multi.idms</Design></KXIM>';
    frame.kxsqlData = data('kKXSQLDefaultStringKey', codes[i], '', settings);
}
app.runIdleTasks();
app.runIdleTasks();
doc.save(root + 'catalogue.pgdoc');
$.writeln(doc.allPageItems.length);
