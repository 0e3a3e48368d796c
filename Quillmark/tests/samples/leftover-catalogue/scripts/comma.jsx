// The item script of the "[Price] each" frame of designs/priced.idms: it writes the price of its
// own frame's text with a decimal comma.
var args = app.scriptArgs;
var doc = app.documents[Number(args.get('DocumentNumber'))];
var items = doc ? doc.allPageItems : [];
for (var i = 0; i < items.length; ++i)
    if (items[i].id == Number(args.get('ItemID')) && items[i].kind == 'TextFrame')
        items[i].contents = items[i].contents.replace('.', ',');
