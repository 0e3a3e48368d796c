// Cards whose inline design places a price frame beside them, as a user builds them, types a
// card's design away and lives with the page while the data changes:
//   left-overs.jsx designs FOLDER/
//     writes FOLDER/card.idms (a text frame "[Name] <KXIM><Design>price.idms</Design></KXIM>
//     [Group]"), price.idms (a text frame "[Name] set" and, beside it on the page, "[Price] each")
//     and priced.idms and card-priced.idms, the same with the price frame running the item
//     script comma.jsx of the base setting's script folder;
//   left-overs.jsx build FILE-BASE DESIGN.idms DOC.indd
//     builds the base setting "Catalogue" from FILE-BASE with DESIGN, two cards a page, lets the
//     refresh look twice and saves DOC;
//   left-overs.jsx type DOC.indd KEY HOW TEXT
//     opens DOC in a layout window, selects the text of KEY's card (HOW: "whole" all of it,
//     "anchor" from its design's anchor to its end, "block" its anchor and design block), types
//     TEXT over it, lets the refresh look twice and saves;
//   left-overs.jsx refresh DOC.indd OUT.pdf
//     opens DOC, lets the refresh look twice, writes OUT.pdf and saves;
//   left-overs.jsx undo DOC.indd OUT.pdf
//     opens DOC, lets the refresh look once, undoes its step (writing whether there was one and
//     the prices then printed), lets the refresh look twice, writes OUT.pdf and saves.
// Each step but the first writes the document's page items and undo steps.
var kEndOfField = '***DelPart***';
function linked(frame, objectSettings) {
    frame.kxsqlData = ['kKXSQLDefaultStringKey', '', objectSettings || '', '', '', ''].join(
                          kEndOfField) + kEndOfField;
    return frame;
}
function textFrame(page, bounds, text, objectSettings) {
    var frame = page.textFrames.add({geometricBounds: bounds});
    frame.contents = text;
    return linked(frame, objectSettings);
}
function tell(doc) {
    $.writeln('items: ' + doc.allPageItems.length + ', undo steps: ' + doc.undoStepCount);
}
function refreshTwice() {
    app.runIdleTasks(5000);
    app.runIdleTasks(5000);
}
function cardOf(doc, key) {
    var items = doc.allPageItems;
    for (var i = 0; i < items.length; ++i)
        if (items[i].kind === 'TextFrame' && items[i].kxsqlData.split(kEndOfField)[1] === key)
            return items[i];
    return null;
}
// The texts of the page items whose text ends in " each", sorted.
function prices(doc) {
    var each = [], items = doc.allPageItems;
    for (var i = 0; i < items.length; ++i)
        if (items[i].kind === 'TextFrame' && / each$/.test(items[i].contents))
            each.push(items[i].contents);
    return each.sort().join(', ');
}

var step = arguments[0];
if (step === 'designs') {
    var folder = arguments[1];
    var scratch = app.documents.add();
    var page = scratch.pages[0];
    var script = [];
    for (var v = 1; v <= 28; ++v)
        script.push(v == 13 ? '[ID]' : v == 14 ? 'comma.jsx' : '');
    var designs = [['price', ''], ['priced', script.join(';') + ';']];
    for (var d = 0; d < designs.length; ++d) {
        scratch.exportSnippet(folder + designs[d][0] + '.idms',
                              [textFrame(page, [300, 20, 320, 200], '[Name] set'),
                               textFrame(page, [330, 220, 350, 400], '[Price] each',
                                         designs[d][1])]);
        scratch.exportSnippet(folder + (d == 0 ? 'card' : 'card-priced') + '.idms',
                              [textFrame(page, [100, 20, 150, 300],
                                         '[Name] <KXIM><Design>' + designs[d][0] +
                                         '.idms</Design></KXIM> [Group]')]);
    }
    scratch.close();
} else if (step === 'build') {
    var built = app.documents.add();
    built.buildCatalogue('Catalogue', arguments[2], 2, 1, arguments[1]);
    refreshTwice();
    built.save(arguments[3]);
    tell(built);
} else if (step === 'type') {
    var doc = app.open(arguments[1]);
    app.ui.openLayoutWindow(doc);
    var card = cardOf(doc, arguments[2]);
    var text = card.contents, anchor = text.indexOf('\uFFFC');
    var from = arguments[3] === 'whole' ? 0 : anchor;
    var to = arguments[3] === 'block' ? text.indexOf('</KXIM>') + 7 : text.length;
    app.ui.selectText(card, from, to);
    $.writeln('typed: ' + app.ui.typeText(arguments[4]) + ', ' + card.contents);
    app.ui.deselectAll();
    refreshTwice();
    doc.save();
    tell(doc);
} else if (step === 'refresh') {
    var opened = app.open(arguments[1]);
    refreshTwice();
    $.writeln('prices: ' + prices(opened));
    opened.exportCatalogue(arguments[2]);
    opened.save();
    tell(opened);
} else if (step === 'undo') {
    var undone = app.open(arguments[1]);
    app.runIdleTasks(5000);
    $.writeln('prices: ' + prices(undone));
    $.writeln('undone: ' + undone.undo() + ', prices: ' + prices(undone));
    refreshTwice();
    $.writeln('prices: ' + prices(undone));
    undone.exportCatalogue(arguments[2]);
    undone.save();
    tell(undone);
} else {
    throw new Error('usage: left-overs.jsx designs|build|type|refresh|undo ...');
}
