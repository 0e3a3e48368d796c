// The catalogue palette worked as an operator works it, on the base setting the palette shows:
//   palette.jsx DESIGN-NAME BUTTON... [save:DOC.indd] [open:DOC.indd] [page:PAGE-DESIGN] [places]
// open:DOC.indd opens a document instead of a new one (before the buttons); page:PAGE-DESIGN
// chooses a page design too, which "create" then builds; each BUTTON
// ("create": the item design on a grid of four rows of one column; "update"; "calculate": the
// calculation "Non-Breaking-Vertical"; "writeback": the palette menu's "Write Linked Text Back")
// is clicked in turn; "choose" makes the choices of "create" without clicking it, "press" clicks
// create alone, "second" brings a new document to the front; save:DOC.indd saves the document
// after them; places writes then which record key each page's items carry ("-" for none).
// Each alert is written as "alert:" and its lines, then how many page items the
// document holds and how many of them are linked to a base (settings stored in the data
// string's fourth field; the palette's design preview is not linked); with "second", with
// how many of them are guides, and the same of the second document after it.
var doc = null, second = null;
var buttons = [];
var saveAs = '', pageDesign = '', places = false;
for (var i = 1; i < arguments.length; ++i) {
    if (arguments[i].indexOf('open:') === 0)
        doc = app.open(arguments[i].substring(5));
    else if (arguments[i].indexOf('save:') === 0)
        saveAs = arguments[i].substring(5);
    else if (arguments[i].indexOf('page:') === 0)
        pageDesign = arguments[i].substring(5);
    else if (arguments[i] === 'places')
        places = true;
    else
        buttons.push(arguments[i]);
}
if (!doc)
    doc = app.documents.add();
app.ui.openLayoutWindow(doc);
app.ui.showPanel(0xAFE00);
var palette = app.ui.panel(0xAFE00);
app.ui.setAlertResponder(function (message) {
    $.writeln('alert:\n' + message.split('\r').join('\n'));
    return 1;
});
var kCreate = 0xAFE1B, kUpdate = 0xAFE2B, kCalculate = 0xAFE2C;
var kItemDesigns = 0xAFE02, kPageDesigns = 0xAFE18, kRows = 0xAFE06, kColumns = 0xAFE05;
var kCalcMode = 0xAFE14, kBasicMode = 0xAFE13, kCalcTypes = 0xAFEA4;
for (var b = 0; b < buttons.length; ++b) {
    var clicked = false;
    if (buttons[b] === 'create' || buttons[b] === 'choose') {
        palette.click(kBasicMode);
        palette.chooseEntry(kItemDesigns, arguments[0]);
        palette.typeText(kRows, '4');
        palette.typeText(kColumns, '1');
        if (pageDesign)
            palette.chooseEntry(kPageDesigns, pageDesign);
        clicked = buttons[b] === 'create' ? palette.click(kCreate) : true;
    } else if (buttons[b] === 'press') {
        clicked = palette.click(kCreate);
    } else if (buttons[b] === 'second') {
        second = app.documents.add();
        app.ui.openLayoutWindow(second);
        clicked = true;
    } else if (buttons[b] === 'update') {
        clicked = palette.click(kUpdate);
    } else if (buttons[b] === 'writeback') {
        clicked = app.ui.runAction(0xAFE1F);
    } else if (buttons[b] === 'calculate') {
        palette.click(kCalcMode);
        palette.chooseEntry(kCalcTypes, 'Non-Breaking-Vertical');
        clicked = palette.click(kCalculate);
    }
    $.writeln(buttons[b] + ': ' + clicked);
}
if (saveAs)
    doc.save(saveAs);
if (places) {
    var keys = [];
    for (var p = 0; p < doc.pages.length; ++p) {
        var onPage = doc.pages[p].allPageItems, key = '-';
        for (var k = 0; k < onPage.length; ++k) {
            try {
                key = onPage[k].kxsqlData.split('***DelPart***')[1] || key;
            } catch (unlinked) {
            }
        }
        keys.push(key);
    }
    $.writeln('places: ' + keys.join(' '));
}
function tellItems(document) {
    var items = document.allPageItems, linked = 0, guides = 0;
    for (var n = 0; n < items.length; ++n) {
        if (items[n].kind === 'Guide')
            ++guides;
        try {
            linked += items[n].kxsqlData.split('***DelPart***')[3] ? 1 : 0;
        } catch (unlinked) {
        }
    }
    $.writeln('items: ' + items.length + ', linked: ' + linked +
              (second ? ', guides: ' + guides : ''));
}
tellItems(doc);
if (second)
    tellItems(second);
