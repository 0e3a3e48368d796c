// Leaves no arguments at all.
app.scriptArgs.clear();
