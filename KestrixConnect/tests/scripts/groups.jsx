// A script base whose records fall into groups A, B and C.
app.scriptArgs.set("HeaderData", "Group\tName");
app.scriptArgs.set("ProductionData", "A\tx\rA\ty\rB\tz\rC\tlast\r");
