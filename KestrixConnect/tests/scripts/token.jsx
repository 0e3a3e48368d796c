// Two records that carry a token of the run: records answered from one run share it.
var token = String(Math.random());
app.scriptArgs.set("HeaderData", "ID\tRun");
app.scriptArgs.set("ProductionData", "1\t" + token + "\r2\t" + token + "\r");
