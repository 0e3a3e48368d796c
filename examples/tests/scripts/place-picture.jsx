// Places a picture into the picture frame of a built catalogue's card as its user does, lets the
// host be idle (the refresh runs), saves the document and writes it as a PDF:
//   place-picture.jsx DOC.indd KEY PICTURE OUT.pdf
// Writes the bounds of the frame of record KEY and of the picture it holds (top, left, bottom,
// right), after the refresh.
var doc = app.open(arguments[0], true);
var kEndOfField = '***DelPart***';
function pictureFrame(key) {
    var items = doc.allPageItems;
    for (var i = 0; i < items.length; ++i)
        if (items[i].kind === 'GraphicFrame' && items[i].kxsqlData.split(kEndOfField)[1] === key)
            return items[i];
    return null;
}
pictureFrame(arguments[1]).place(arguments[2]);
app.runIdleTasks(6000);
var frame = pictureFrame(arguments[1]);
$.writeln('frame: ' + frame.geometricBounds.join(','));
$.writeln('picture: ' + frame.children[0].geometricBounds.join(','));
doc.save();
doc.exportCatalogue(arguments[3]);
