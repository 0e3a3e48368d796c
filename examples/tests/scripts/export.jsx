// Opens a catalogue document and writes its pages as PDF: export.jsx CATALOGUE.indd OUT.pdf
var doc = app.open(arguments[0]);
doc.exportCatalogue(arguments[1]);
