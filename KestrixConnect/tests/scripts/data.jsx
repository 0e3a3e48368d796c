// A script base: two records with an ID and a name.
app.scriptArgs.set("HeaderData", "ID\tName");
app.scriptArgs.set("ProductionData", "1\tPen\r2\tCup\r");
