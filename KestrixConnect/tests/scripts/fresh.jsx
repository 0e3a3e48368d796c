// A record that differs from run to run: each call of the script base runs the script anew.
app.scriptArgs.set("HeaderData", "N");
app.scriptArgs.set("ProductionData", String(new Date().getTime()) + "-" + String(Math.random()) + "\r");
