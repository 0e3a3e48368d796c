// Makes catalogue.pgdoc as the version before design items were kept saved it: eight cards, each
// anchoring the design designs/multi.idms (a text frame running the item script report.jsx with
// the arguments "[Code] [Price]", a text frame "[Price] each" and a picture frame "[Image]" beside
// it, saved with its page position as the suite saves designs), linked to items.txt and
// refreshed by the idle task.
//   pagehost --user-folder user --plugins PLUGINS run make-catalogue.jsx FOLDER
// FOLDER (absolute, ending with "/") holds items.txt, images/, scripts/ and designs/; the
// catalogue is written there. The user folder's settings trust FOLDER/scripts/.
var root = arguments[0];
var end = '***DelPart***';
var values = [];
for (var n = 1; n <= 22; ++n)
    values.push(n == 7 ? 'Code' : n == 8 ? 'png' : n == 9 ? root + 'images/' : n == 10 ? 'File'
              : n == 12 ? root + 'items.txt' : n == 17 ? root + 'designs/'
              : n == 18 ? root + 'scripts/' : '');
var settings = values.join(';') + ';';
function data(carried, key, objectSettings, linked) {
    return [carried, key, objectSettings, linked, '', ''].join(end) + end;
}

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
