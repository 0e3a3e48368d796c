// One linked value of a built catalogue edited as a user edits it, written back through the
// palette menu's "Write Linked Text Back" (0xAFE1F), then the idle refresh:
//   write-back-settles.jsx DOC.indd text SHOWN START END TEXT
//   write-back-settles.jsx DOC.indd barcode KEY DIGITS
//   write-back-settles.jsx DOC.indd picture KEY PATH
// text: types TEXT over characters [START, END) of the text frame that shows SHOWN; barcode: the
// barcode of record KEY made anew of DIGITS through the barcode dialog; picture: PATH placed into
// the picture frame of record KEY. After the edit, the refresh, the write-back and the refresh
// after it, writes the document's undo steps and whether it is modified (it is saved after the
// edit and after the write-back, and at the end when the refresh changed it).
if (arguments.length < 4)
    throw new Error('usage: write-back-settles.jsx DOC.indd text|barcode|picture ...');
var doc = app.open(arguments[0], true);
var kind = arguments[1];
var kEndOfField = '***DelPart***';
function linked(key, itemKind) {
    var items = doc.allPageItems;
    for (var i = 0; i < items.length; ++i)
        if (items[i].kind === itemKind && items[i].kxsqlData.split(kEndOfField)[1] === key &&
            (itemKind !== 'SplineItem' || items[i].kxBarsData))
            return items[i];
    return null;
}
function textFrameShowing(text) {
    var items = doc.allPageItems;
    for (var i = 0; i < items.length; ++i)
        if (items[i].kind === 'TextFrame' && items[i].contents === text)
            return items[i];
    return null;
}

if (kind === 'text') {
    var frame = textFrameShowing(arguments[2]);
    app.ui.selectText(frame, Number(arguments[3]), Number(arguments[4]));
    app.ui.typeText(arguments[5]);
    app.ui.deselectAll();
} else if (kind === 'barcode') {
    app.ui.select([linked(arguments[2], 'SplineItem')]);
    var digits = arguments[3];
    app.ui.setDialogResponder(function (dialog) {
        dialog.typeText(0x86F2B, digits);
        dialog.pressOK();
    });
    app.ui.chooseMenuItem('Main:Kestrix:BarCodes:BarCodes...');
    app.ui.deselectAll();
} else if (kind === 'picture') {
    linked(arguments[2], 'GraphicFrame').place(arguments[3]);
} else {
    throw new Error('no such edit: ' + kind);
}

function tell(step) {
    $.writeln(step + ': undo steps ' + doc.undoStepCount + ', modified ' + doc.modified);
}
// The refresh looks at the document every 5 s of idle time; twice, so that it settles.
function refresh() {
    app.runIdleTasks(5000);
    app.runIdleTasks(5000);
}
tell('edited');
doc.save();
refresh();
tell('refreshed');
var said = [];
app.ui.setAlertResponder(function (message) {
    said.push(message);
    return 0;
});
$.writeln('write-back: ' + app.ui.runAction(0xAFE1F) + ': ' + said.join(' | '));
app.ui.setAlertResponder(null);
tell('written back');
doc.save();
refresh();
tell('refreshed');
if (doc.modified)
    doc.save();
