// Adds COUNT small rectangles to the first page of a document and saves it:
//   add-rectangles.jsx DOCUMENT.indd COUNT
var doc = app.open(arguments[0]);
var page = doc.pages[0];
for (var i = 0; i < Number(arguments[1]); ++i)
    page.rectangles.add({geometricBounds: [i % 700, -300, i % 700 + 10, -290]});
doc.save();
