// A linked text of a built catalogue edited as a user edits it, then the idle refresh and the
// palette menu's "Write Linked Text Back" (0xAFE1F):
//   edit-text.jsx DOC.indd SHOWN START END TEXT [contents|deleted|clicked|idle|undone]
// opens DOC in a layout window, selects characters [START, END) of the text frame that shows
// SHOWN and types TEXT (with "contents": sets the frame's contents to TEXT instead; with
// "deleted": deletes the selected characters, then types TEXT where they were; with "clicked"
// deletes them, clicks elsewhere and back where they were, then types; with "idle" deletes
// them, lets the host be idle for the refresh, clicks where they were and types; with "undone"
// deletes them, types "x" there and undoes it, clicks elsewhere and back and types), saves the
// document, lets the host be idle for the refresh, writes the linked text back and lets the
// refresh run again. After each step it writes the frame's text, the document's undo steps and
// whether it is modified; each alert as "alert:" and its lines.
if (arguments.length < 5)
    throw new Error('usage: edit-text.jsx DOC.indd SHOWN START END TEXT [contents|deleted]');
var doc = app.open(arguments[0], true);
app.ui.setAlertResponder(function (message) {
    $.writeln('alert:\n' + message.split('\r').join('\n'));
    return 1;
});
var frame = null, items = doc.allPageItems;
for (var i = 0; i < items.length && !frame; ++i)
    if (items[i].kind === 'TextFrame' && items[i].contents === arguments[1])
        frame = items[i];
if (!frame)
    throw new Error('no text frame shows "' + arguments[1] + '"');

function tell(step) {
    $.writeln(step + ': ' + frame.contents + ' (undo steps: ' + doc.undoStepCount +
              ', modified: ' + doc.modified + ')');
}
if (arguments[5] === 'contents') {
    frame.contents = arguments[4];
} else {
    app.ui.selectText(frame, Number(arguments[2]), Number(arguments[3]));
    var mode = arguments[5];
    if (mode === 'deleted' || mode === 'clicked' || mode === 'idle' || mode === 'undone')
        $.writeln('deleted: ' + app.ui.typeText('') + ' "' + frame.contents + '"');
    if (mode === 'undone') {
        app.ui.typeText('x');
        doc.undo();
    }
    if (mode === 'clicked' || mode === 'undone')
        app.ui.deselectAll();
    if (mode === 'idle') {
        app.runIdleTasks(5000);
        app.runIdleTasks(5000);
    }
    if (mode === 'clicked' || mode === 'idle' || mode === 'undone')
        app.ui.selectText(frame, Number(arguments[2]), Number(arguments[2]));
    $.writeln('typed: ' + app.ui.typeText(arguments[4]));
    app.ui.deselectAll();
}
tell('edited');
doc.save();
// The refresh looks at the document every 5 s of idle time; twice, so that it settles.
app.runIdleTasks(5000);
app.runIdleTasks(5000);
tell('refreshed');
$.writeln('writeback: ' + app.ui.runAction(0xAFE1F));
tell('written back');
app.runIdleTasks(5000);
app.runIdleTasks(5000);
tell('refreshed');
