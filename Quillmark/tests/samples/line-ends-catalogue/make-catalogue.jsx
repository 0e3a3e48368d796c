// Makes catalogue.pgdoc with the version before a server's CR LF was one line end:
//   pagehost --user-folder USER run make-catalogue.jsx FOLDER/
// One frame "[Name] / [Price]" for each record K1 to K9 of each road (MySQL, ODBC through
// MariaDB's driver, ODBC through SQLite's driver, the comma file base FOLDER/items.txt), merged
// by the refresh; then the user's typing: " more" after the value of K1, K5, K6 and K7, an "X"
// inside the last line of K2 ("LaXmp") and of K8 ("plXain"), " [1] " right after the value of
// K3, "X" after K9's first line and "Y" at its end; K4 is left as merged. Refreshed once more
// and saved as FOLDER/catalogue.pgdoc.
var root = arguments[0];
function settings(values) {
    var all = [];
    for (var n = 1; n <= 22; ++n)
        all.push(values[n] !== undefined ? values[n] : '');
    return all.join(';') + ';';
}
// The MySQL road names no port: the client library's default (MYSQL_TCP_PORT) reaches the server.
var roads = [
    settings({1: '127.0.0.1', 3: 'kx', 5: 'kxtest', 6: 'qm_line_ends', 7: 'Code', 10: 'mySQL'}),
    settings({3: 'kx', 6: 'qm_line_ends_odbc', 7: 'Code', 10: 'ODBC', 11: 'kxmaria'}),
    settings({6: 'qm_line_ends', 7: 'Code', 10: 'ODBC', 11: 'kxsqlite'}),
    settings({7: 'Code', 10: 'File', 12: root + 'items.txt'})];
var doc = app.documents.add();
app.ui.openLayoutWindow(doc);
var frames = [];
for (var r = 0; r < roads.length; ++r)
    for (var k = 1; k <= 9; ++k) {
        var top = 20 + 80 * (k - 1);
        var frame = doc.pages[0].textFrames.add({geometricBounds: [top, 20 + 150 * r, top + 70, 160 + 150 * r]});
        frame.contents = '[Name] / [Price]';
        frame.kxsqlData = ['kKXSQLDefaultStringKey', 'K' + k, '', roads[r], '', ''].join('***DelPart***') +
                          '***DelPart***';
        frames.push(frame);
    }
app.runIdleTasks(5000);
app.runIdleTasks(5000);
function typeAt(frame, at, text) {
    app.ui.selectText(frame, at, at);
    if (!app.ui.typeText(text))
        throw new Error('could not type into ' + frame.contents);
}
for (var i = 0; i < frames.length; ++i) {
    var frame = frames[i], k = i % 9 + 1, text = frame.contents, end = text.indexOf(' / ');
    if (k == 1 || k == 5 || k == 6 || k == 7)
        typeAt(frame, end, ' more');
    else if (k == 2)
        typeAt(frame, text.indexOf('Lamp') + 2, 'X');
    else if (k == 3)
        typeAt(frame, end, ' [1] ');
    else if (k == 8)
        typeAt(frame, 2, 'X');
    else if (k == 9) {
        typeAt(frame, end, 'Y');
        typeAt(frame, 1, 'X');
    }
}
app.runIdleTasks(5000);
for (var i = 0; i < frames.length; ++i)
    $.writeln(frames[i].kxsqlData.split('***DelPart***')[3].split(';')[9] + ' K' + (i % 9 + 1) + ': ' +
              JSON.stringify(frames[i].contents));
doc.save(root + 'catalogue.pgdoc');
