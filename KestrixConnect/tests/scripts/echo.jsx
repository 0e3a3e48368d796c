// Answers the three arguments the script base gave the script, as one record.
var args = app.scriptArgs;
args.set("HeaderData", "DataQuery\tGroupUsingListField\tGroupContens");
args.set("ProductionData", args.get("DataQuery") + "\t" + args.get("GroupUsingListField") + "\t" +
    args.get("GroupContens") + "\r");
