// Opens saved-now.pgdoc in the earlier version after K1's price changed in items.txt: its refresh
// merges K1's frame; saved as catalogue.pgdoc.
var root = arguments[0];
var doc = app.open(root + 'saved-now.pgdoc');
app.runIdleTasks(20000);
var texts = [];
for (var i = 0; i < doc.allPageItems.length; ++i) texts.push(doc.allPageItems[i].contents);
$.writeln('shows: ' + texts.join(' | ') + ' modified=' + doc.modified);
doc.save(root + 'catalogue.pgdoc');
