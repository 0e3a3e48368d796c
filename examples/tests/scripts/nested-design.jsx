// A card whose inline design anchors a second design, as a user builds, edits and refreshes it:
//   nested-design.jsx designs FOLDER/
//     writes FOLDER/card.idms (one text frame "Card: " and the design nested.idms), nested.idms
//     (a text frame "In " and the design group.idms) and group.idms (a text frame "[Name] item"
//     and, beside it on the page, "grp [Group]"); and card-beside.idms (a text frame "Card: " and
//     the design beside.idms), beside.idms (a text frame "[Name] card" and, beside it on the
//     page, a text frame "By " and the design group.idms, a picture frame "[Image]" and an
//     EAN-13 barcode "[EAN]" drawn through the barcode dialog);
//   nested-design.jsx build FILE-BASE DESIGN.idms DOC.indd OUT.pdf
//     builds the base setting "Catalogue" from FILE-BASE with DESIGN (card.idms), a card a
//     page, lets the refresh look twice, writes OUT.pdf and saves DOC;
//   nested-design.jsx untype DOC.indd KEY
//     opens DOC in a layout window, selects the anchor character of KEY's card and types
//     nothing over it (the design goes with it), lets the refresh look twice and saves;
//   nested-design.jsx refresh DOC.indd OUT.pdf
//     opens DOC, lets the refresh look twice, writes OUT.pdf and saves;
//   nested-design.jsx remove DOC.indd KEY TEXT
//     opens DOC in a layout window, deletes the text frame on the page of KEY's card whose text
//     starts with TEXT, lets the refresh look twice and saves;
//   nested-design.jsx edit DOC.indd KEY DIGITS PICTURE
//     opens DOC in a layout window, replaces the barcode on the page of KEY's card through the
//     barcode dialog by one of DIGITS (typed with the barcode selected), places PICTURE into the
//     picture frame there, writes the barcodes' digits, lets the refresh look twice and saves;
//   nested-design.jsx update DOC.indd FILE-BASE OUT.pdf
//     opens DOC in a layout window, clicks the palette's update with Shift held and chooses
//     FILE-BASE as the run's file base (an empty FILE-BASE: clicks it alone; each alert is
//     written as "alert: " and its lines, joined by " | "), writes OUT.pdf and saves.
// Each step but the first writes the document's page items and undo steps.
var kEndOfField = '***DelPart***';
function linked(frame) {
    frame.kxsqlData =
        ['kKXSQLDefaultStringKey', '', '', '', '', ''].join(kEndOfField) + kEndOfField;
    return frame;
}
function textFrame(page, bounds, text) {
    var frame = page.textFrames.add({geometricBounds: bounds});
    frame.contents = text;
    return linked(frame);
}
function tell(doc) {
    $.writeln('items: ' + doc.allPageItems.length + ', undo steps: ' + doc.undoStepCount);
}
// The card of the key (a text frame "Card: ..."), and the page items on its page.
function cardOf(doc, key) {
    var items = doc.allPageItems;
    for (var i = 0; i < items.length; ++i)
        if (items[i].kind === 'TextFrame' && items[i].contents.indexOf('Card: ') === 0 &&
            items[i].kxsqlData.split(kEndOfField)[1] === key)
            return items[i];
    return null;
}
function itemsBesideCard(doc, key) {
    var card = cardOf(doc, key);
    for (var p = 0; p < doc.pages.length; ++p) {
        var items = doc.pages[p].allPageItems;
        for (var i = 0; i < items.length; ++i)
            if (items[i].id === card.id)
                return items;
    }
    return [];
}
function barcodeDigits(doc) {
    var digits = [], items = doc.allPageItems;
    for (var i = 0; i < items.length; ++i)
        if (items[i].kind === 'SplineItem' && items[i].kxBarsData)
            digits.push(items[i].kxBarsData.split(';').pop());
    return digits.sort().join(' ');
}
function refreshTwice() {
    app.runIdleTasks(5000);
    app.runIdleTasks(5000);
}

var step = arguments[0];
if (step === 'designs') {
    var folder = arguments[1];
    var scratch = app.documents.add();
    var page = scratch.pages[0];
    var item = textFrame(page, [300, 20, 320, 200], '[Name] item');
    var group = textFrame(page, [330, 20, 350, 200], 'grp [Group]');
    scratch.exportSnippet(folder + 'group.idms', [item, group]);
    scratch.exportSnippet(folder + 'nested.idms',
                          [textFrame(page, [200, 20, 230, 200],
                                     'In <KXIM><Design>group.idms</Design></KXIM>')]);
    scratch.exportSnippet(folder + 'card.idms',
                          [textFrame(page, [100, 20, 150, 300],
                                     'Card: <KXIM><Design>nested.idms</Design></KXIM>')]);
    app.ui.openLayoutWindow(scratch);
    app.ui.setDialogResponder(function (dialog) {
        dialog.chooseEntry(0x86F2C, 'EAN-13');
        dialog.typeText(0x86F2B, '400638133007');
        dialog.pressOK();
    });
    app.ui.chooseMenuItem('Main:Kestrix:BarCodes:BarCodes...');
    var barcode = null, made = scratch.allPageItems;
    for (var m = 0; m < made.length; ++m)
        if (made[m].kind === 'SplineItem' && made[m].kxBarsData)
            barcode = made[m];
    barcode.kxsqlData = ['[EAN]', '', '', '', '', ''].join(kEndOfField) + kEndOfField;
    var picture = page.graphicFrames.add({geometricBounds: [420, 220, 480, 280]});
    picture.kxsqlData = ['[Image]', '', '', '', '', ''].join(kEndOfField) + kEndOfField;
    scratch.exportSnippet(folder + 'beside.idms',
                          [textFrame(page, [400, 20, 420, 200], '[Name] card'),
                           textFrame(page, [430, 20, 460, 200],
                                     'By <KXIM><Design>group.idms</Design></KXIM>'),
                           picture, barcode]);
    scratch.exportSnippet(folder + 'card-beside.idms',
                          [textFrame(page, [100, 20, 150, 300],
                                     'Card: <KXIM><Design>beside.idms</Design></KXIM>')]);
    scratch.close();
} else if (step === 'build') {
    var built = app.documents.add();
    built.buildCatalogue('Catalogue', arguments[2], 1, 1, arguments[1]);
    refreshTwice();
    built.exportCatalogue(arguments[4]);
    built.save(arguments[3]);
    tell(built);
} else if (step === 'untype') {
    var doc = app.open(arguments[1]);
    app.ui.openLayoutWindow(doc);
    var card = null, items = doc.allPageItems;
    for (var i = 0; i < items.length && !card; ++i)
        if (items[i].kind === 'TextFrame' && items[i].contents.indexOf('Card: ') === 0 &&
            items[i].kxsqlData.split(kEndOfField)[1] === arguments[2])
            card = items[i];
    var anchor = card.contents.indexOf('\uFFFC');
    app.ui.selectText(card, anchor, anchor + 1);
    $.writeln('typed: ' + app.ui.typeText('') + ', ' + card.contents);
    app.ui.deselectAll();
    refreshTwice();
    doc.save();
    tell(doc);
} else if (step === 'remove') {
    var removing = app.open(arguments[1]);
    app.ui.openLayoutWindow(removing);
    var onPage = itemsBesideCard(removing, arguments[2]);
    for (var r = 0; r < onPage.length; ++r)
        if (onPage[r].kind === 'TextFrame' && onPage[r].contents.indexOf(arguments[3]) === 0) {
            onPage[r].remove();
            break;
        }
    refreshTwice();
    removing.save();
    tell(removing);
} else if (step === 'edit') {
    var edited = app.open(arguments[1]);
    app.ui.openLayoutWindow(edited);
    var beside = itemsBesideCard(edited, arguments[2]), pictureFrame = null;
    for (var e = 0; e < beside.length; ++e)
        if (beside[e].kind === 'SplineItem' && beside[e].kxBarsData)
            app.ui.select([beside[e]]);
        else if (beside[e].kind === 'GraphicFrame')
            pictureFrame = beside[e];
    var typed = arguments[3];
    app.ui.setDialogResponder(function (dialog) {
        dialog.typeText(0x86F2B, typed);
        dialog.pressOK();
    });
    app.ui.chooseMenuItem('Main:Kestrix:BarCodes:BarCodes...');
    app.ui.deselectAll();
    pictureFrame.place(arguments[4]);
    $.writeln('barcodes: ' + barcodeDigits(edited));
    refreshTwice();
    edited.save();
    tell(edited);
} else if (step === 'refresh') {
    var opened = app.open(arguments[1]);
    refreshTwice();
    opened.exportCatalogue(arguments[2]);
    opened.save();
    tell(opened);
} else if (step === 'update') {
    var updated = app.open(arguments[1]);
    var chosen = arguments[2];
    app.ui.openLayoutWindow(updated);
    app.ui.showPanel(0xAFE00);
    app.ui.setAlertResponder(function (message) {
        $.writeln('alert: ' + message.split('\r').join(' | '));
        return 1;
    });
    app.ui.setChooserResponder(function () {
        return chosen;
    });
    app.ui.setModifierKeys(chosen ? {shift: true} : {});
    $.writeln('update: ' + app.ui.panel(0xAFE00).click(0xAFE2B));
    app.ui.setModifierKeys({});
    updated.exportCatalogue(arguments[3]);
    updated.save();
    tell(updated);
} else {
    throw new Error('usage: nested-design.jsx designs|build|untype|remove|edit|refresh|update ...');
}
