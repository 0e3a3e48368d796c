// A built catalogue's linked values edited as a user edits them and written back through the
// palette menu's "Write Linked Text Back" (0xAFE1F), step by step:
//   write-back-steps.jsx DOC.indd STEPS
// STEPS is a JSON array run in order, each step one of
//   {"text": SHOWN, "start": N, "end": N, "typed": TEXT}  types TEXT over characters [START, END)
//                                                        of the text frame that shows SHOWN
//   {"picture": KEY, "path": PATH}                        places PATH into KEY's picture frame
//   {"writeBack": true, "cancelAt": N}                    the menu item, cancelled (when N is
//                                                        given) once its bar reaches item N
//   {"writeBack": true, "cancelWait": true}               the menu item, its wait for a lock
//                                                        cancelled at once
//   {"window": N}                                         the steps after it work in window N:
//                                                        1 the document's first window; 2 the
//                                                        same file opened again in a second
//   {"undo": true}                                        undoes the last step
//   {"saveAs": PATH}                                      saves the document as PATH (its name
//                                                        and file from then on)
//   {"build": DESIGN, "fileBase": PATH}                   builds the base setting "Catalogue"
//                                                        into the document once more
//   {"idle": true}                                        lets the host be idle (the refresh)
//   {"shows": KEY}                                        writes "shows KEY: TEXTS", the texts of
//                                                        KEY's text frames joined by " | "
//   {"showTags": true}                                    the palette's Tags mode, then its button
//                                                        Show Tags
//   {"updateSelected": KEY}                               selects KEY's items and presses the
//                                                        palette's Update Selected
//   {"undoSteps": true}                                   writes "undo steps: N"
//   {"pdf": PATH}                                         writes the document as PATH
// A write-back writes each line of its alert as "alert: LINE", then "writeback: ANSWER". The
// document of the first window is saved at the end.
if (arguments.length < 2)
    throw new Error('usage: write-back-steps.jsx DOC.indd STEPS');
var doc = app.open(arguments[0], true);
var windows = [doc];
var steps = JSON.parse(arguments[1]);
var kEndOfField = '***DelPart***';

function textFrameShowing(text) {
    var items = doc.allPageItems;
    for (var i = 0; i < items.length; ++i)
        if (items[i].kind === 'TextFrame' && items[i].contents === text)
            return items[i];
    throw new Error('no text frame shows "' + text + '"');
}
function linkedTo(key) {
    var linked = [], items = doc.allPageItems;
    for (var i = 0; i < items.length; ++i) {
        try {
            if (items[i].kxsqlData.split(kEndOfField)[1] === key)
                linked.push(items[i]);
        } catch (unlinked) {
        }
    }
    return linked;
}
function clickPalette(mode, button) {
    app.ui.openLayoutWindow(doc);
    app.ui.showPanel(0xAFE00);
    var palette = app.ui.panel(0xAFE00);
    return palette.click(mode) && palette.click(button);
}
function pictureFrameOf(key) {
    var items = doc.allPageItems;
    for (var i = 0; i < items.length; ++i)
        if (items[i].kind === 'GraphicFrame' && items[i].kxsqlData.split(kEndOfField)[1] === key)
            return items[i];
    throw new Error('no picture frame of ' + key);
}

// The texts of the record's text frames, without the marks of empty values.
function textsOf(key) {
    var texts = [];
    var items = doc.allPageItems;
    for (var i = 0; i < items.length; ++i)
        if (items[i].kind === 'TextFrame' && items[i].kxsqlData.split(kEndOfField)[1] === key)
            texts.push(items[i].contents.replace(/\uFEFF/g, ''));
    return texts;
}

app.ui.setAlertResponder(function (message) {
    var lines = message.split('\r');
    for (var l = 0; l < lines.length; ++l)
        $.writeln('alert: ' + lines[l]);
    return 0;
});
for (var s = 0; s < steps.length; ++s) {
    var step = steps[s];
    if (step.text !== undefined) {
        app.ui.selectText(textFrameShowing(step.text), step.start, step.end);
        app.ui.typeText(step.typed);
        app.ui.deselectAll();
    } else if (step.picture !== undefined) {
        pictureFrameOf(step.picture).place(step.path);
    } else if (step.writeBack) {
        var cancelAt = step.cancelAt, cancelWait = step.cancelWait;
        app.ui.setProgressResponder(function (progress) {
            if (cancelWait && progress.title.indexOf('Waiting for ') === 0)
                return true;
            return cancelAt !== undefined && progress.title === 'Writing Linked Values Back' &&
                progress.position >= cancelAt;
        });
        $.writeln('writeback: ' + app.ui.runAction(0xAFE1F));
        app.ui.setProgressResponder(null);
    } else if (step.window !== undefined) {
        if (windows[step.window - 1] === undefined)
            windows[step.window - 1] = app.open(arguments[0], true);
        doc = windows[step.window - 1];
        app.ui.openLayoutWindow(doc);
        $.writeln('window ' + step.window + ': ' + app.documents.length + ' documents open');
    } else if (step.undo) {
        $.writeln('undo: ' + doc.undo());
    } else if (step.saveAs !== undefined) {
        doc.save(step.saveAs);
        $.writeln('saved as: ' + doc.name);
    } else if (step.idle) {
        // The refresh looks at the document every 5 s of idle time; twice, so that it settles.
        app.runIdleTasks(5000);
        app.runIdleTasks(5000);
    } else if (step.shows !== undefined) {
        $.writeln('shows ' + step.shows + ': ' + textsOf(step.shows).join(' | '));
    } else if (step.showTags) {
        $.writeln('show tags: ' + clickPalette(0xAFE16, 0xAFEF4));
    } else if (step.updateSelected !== undefined) {
        app.ui.openLayoutWindow(doc);
        app.ui.select(linkedTo(step.updateSelected));
        $.writeln('update selected: ' + clickPalette(0xAFEEE, 0xAFEF0));
        app.ui.deselectAll();
    } else if (step.undoSteps) {
        $.writeln('undo steps: ' + doc.undoStepCount);
    } else if (step.pdf !== undefined) {
        doc.exportCatalogue(step.pdf);
    } else if (step.build !== undefined) {
        $.writeln('built: ' + doc.buildCatalogue('Catalogue', step.build, 4, 1, step.fileBase));
    }
}
windows[0].save();
