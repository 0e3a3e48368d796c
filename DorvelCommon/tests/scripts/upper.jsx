// Word-styling script: the input in capitals.
var args = app.scriptArgs;
args.set("scriptArguments", args.get("scriptArguments").toUpperCase());
