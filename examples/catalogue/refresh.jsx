// Opens a built catalogue, runs the idle refresh once and tells what it changed:
//   pagehost --plugins build/Plug-Ins --plugins build/examples/catalogue/Plug-Ins \
//       run examples/catalogue/refresh.jsx CATALOGUE.indd [OUT.pdf]
// Each changed item is listed with its record key and its text or barcode digits before and
// after, then how many of the linked items stayed as they were, how many the refresh could not
// compare with their records (their base could not be read, or their record left their file base:
// each cause on a line of its own) and the undo steps the refresh made. The document is saved when anything changed, and then written again as OUT.pdf when it
// is given, so that the change can be seen. Opening, refreshing and saving a large catalogue
// show their progress on one line each, as the build does.
if (arguments.length < 1)
    throw new Error('usage: refresh.jsx CATALOGUE.indd [OUT.pdf]');
var pdf = arguments.length > 1 ? arguments[1] : '';

// The progress bars of the host and the refresh, each step on one line rewritten in place on a
// terminal, one line per report in a log (the host and Quillmark show them for large documents
// only).
var kSteps = {'Opening Document': 'opening: object ', 'Updating Linked Items': 'updating: item ',
              'Saving Document': 'saving: object ', 'Exporting PDF': 'exporting: page '};
var kWaits = /^(Connecting to .*|Waiting for .*|Ending the statement on .*|Reading the data with its word styling)$/;
var shownTitle = '', shown = -1;
app.ui.setProgressResponder(function (progress) {
    if (progress.maximum <= 0 || (progress.title === shownTitle && progress.position === shown))
        return false;
    if (shownTitle && progress.title !== shownTitle && $.outputIsTerminal)
        $.writeln('');
    shownTitle = progress.title;
    shown = progress.position;
    // A wait for a data source or for the word styling of the data: its title and seconds.
    if (kWaits.test(progress.title))
        showProgress(progress.title + ': ' + progress.position + ' s');
    else
        showProgress((kSteps[progress.title] || progress.title + ': ') + (progress.position + 1) +
                     ' of ' + progress.maximum);
    return false;
});
function showProgress(line) {
    if ($.outputIsTerminal)
        $.write('\r' + line);
    else
        $.writeln(line);
}
function endProgressLine() {
    if (shownTitle && $.outputIsTerminal)
        $.writeln('');
    shownTitle = '';
    shown = -1;
}

var kEndOfField = '***DelPart***';

function recordKey(item) {
    try {
        return item.kxsqlData.split(kEndOfField)[1];
    } catch (unlinked) {
        return '';
    }
}

// What the refresh may change of an item: its text, its barcode digits, its place and its link.
function state(item) {
    var text = '';
    try {
        text = item.kind === 'TextFrame' ? item.contents : '';
    } catch (noText) {
    }
    var bars = '';
    try {
        bars = item.kxBarsData;
    } catch (notABarcode) {
    }
    var data = '', notRead = '';
    try {
        data = item.kxsqlData;
        notRead = item.kxsqlNotRead;
    } catch (unlinked) {
    }
    // A barcode shows its digits: the last value of its settings.
    var digits = bars ? bars.split(kEndOfField)[0].split(';').pop() : '';
    return {text: text, bars: bars, shown: bars ? 'barcode ' + digits : text,
            bounds: item.geometricBounds.join(','), data: data, notRead: notRead};
}

function snapshot(doc) {
    var states = {};
    var items = doc.allPageItems;
    for (var i = 0; i < items.length; ++i)
        states[items[i].id] = {key: recordKey(items[i]), state: state(items[i])};
    return states;
}

function same(a, b) {
    return a.text === b.text && a.bars === b.bars && a.bounds === b.bounds && a.data === b.data;
}

var doc = app.open(arguments[0]);
endProgressLine();
if (doc.undoStepCount === undefined)
    throw 'Error: doc.undoStepCount comes from the plug-in CatalogueDriver, which is not ' +
        'loaded: add --plugins build/examples/catalogue/Plug-Ins to the pagehost command line.';
var stepsBefore = doc.undoStepCount;
var before = snapshot(doc);
var linked = 0;
for (var item in before)
    if (before[item].key)
        ++linked;
// A base the refresh cannot read is named on standard error; its items stay as they are.
$.writeln('refreshing: ' + linked + ' linked items');
app.runIdleTasks();
endProgressLine();
var after = snapshot(doc);

// The linked items counted before, each changed, unchanged or not compared (why -> how many).
var changed = 0, unchanged = 0, notCompared = 0, notRead = {};
var replaced = {}; // record key -> the item the refresh removed (a barcode is drawn anew)
for (var id in before) {
    if (!(id in after)) {
        replaced[before[id].key] = before[id];
        continue;
    }
    if (same(before[id].state, after[id].state)) {
        var why = after[id].state.notRead;
        if (before[id].key && why) {
            ++notCompared;
            notRead[why] = (notRead[why] || 0) + 1;
        } else if (before[id].key)
            ++unchanged;
        continue;
    }
    ++changed;
    $.writeln('changed: record ' + before[id].key + ': "' + before[id].state.shown + '" -> "' +
              after[id].state.shown + '"');
}
for (var newId in after) {
    if (newId in before)
        continue;
    ++changed;
    var old = replaced[after[newId].key];
    $.writeln('changed: record ' + after[newId].key + ': "' + (old ? old.state.shown : '') +
              '" -> "' + after[newId].state.shown + '"');
}
// The refresh names a record gone from a file base by its key; every other cause is its base's.
var unreadBase = false, recordGone = false;
for (var cause in notRead) {
    $.writeln('not compared: ' + notRead[cause] + (notRead[cause] === 1 ? ' item' : ' items') +
              ': ' + cause);
    if (cause.indexOf('The key "') === 0)
        recordGone = true;
    else
        unreadBase = true;
}
var whyNotCompared = [];
if (unreadBase)
    whyNotCompared.push('their base could not be read');
if (recordGone)
    whyNotCompared.push('their record is no longer in their file base');
$.writeln('refresh: ' + changed + (changed === 1 ? ' item' : ' items') + ' changed, ' +
          unchanged + ' unchanged' +
          (notCompared ? ', ' + notCompared + ' not compared (' + whyNotCompared.join(' or ') + ')' : '') +
          '; undo steps: ' + (doc.undoStepCount - stepsBefore));
if (changed > 0) {
    doc.save();
    endProgressLine();
    if (pdf) {
        // A refusal of the document output tells its cause: the line of this script would
        // point at no line of the user's.
        try {
            doc.exportCatalogue(pdf);
        } catch (refused) {
            throw String(refused);
        }
        endProgressLine();
        $.writeln('catalogue: ' + pdf + ' (written again after the refresh)');
    }
}
