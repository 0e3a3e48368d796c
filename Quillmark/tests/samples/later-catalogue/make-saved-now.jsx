// Makes saved-now.pgdoc with today's version: two plain frames "[Name] costs [Price] EUR" of K1
// and K2 linked to items.txt, refreshed by the idle task.
var root = arguments[0];
var values = [];
for (var n = 1; n <= 22; ++n)
    values.push(n == 7 ? 'Code' : n == 10 ? 'File' : n == 12 ? root + 'items.txt' : '');
var settings = values.join(';') + ';';
var doc = app.documents.add();
var codes = ['K1', 'K2'];
for (var i = 0; i < codes.length; ++i) {
    var frame = doc.pages[0].textFrames.add({geometricBounds: [20 + 60 * i, 20, 70 + 60 * i, 300]});
    frame.contents = '[Name] costs [Price] EUR';
    frame.kxsqlData = ['kKXSQLDefaultStringKey', codes[i], '', settings, '', ''].join('***DelPart***') + '***DelPart***';
}
app.runIdleTasks();
app.runIdleTasks();
doc.save(root + 'saved-now.pgdoc');
