// Opens a document and saves it as another file, and says how long each took (for timing the
// opening and saving of a large catalogue by hand; build.jsx with OUT.indd makes one):
//   pagehost --plugins build/Plug-Ins --plugins build/examples/catalogue/Plug-Ins \
//       run examples/benchmarks/open-save.jsx DOC.indd COPY.indd
if (arguments.length < 2)
    throw new Error('usage: open-save.jsx DOC.indd COPY.indd');

var started = Date.now();
var doc = app.open(arguments[0]);
var opened = Date.now();
doc.save(arguments[1]);
var saved = Date.now();
$.writeln('items: ' + doc.allPageItems.length + ', open ' + ((opened - started) / 1000).toFixed(2) +
          ' s, save ' + ((saved - opened) / 1000).toFixed(2) + ' s');
