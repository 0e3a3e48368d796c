// Appends what the script sees of another caller's argument "DataQuery" ("none" when unset).
var args = app.scriptArgs;
args.set("scriptArguments", args.get("scriptArguments") + "|" + (args.isDefined("DataQuery") ? args.get("DataQuery") : "none"));
