// Does not compile: the input must pass unchanged, without an alert.
app.scriptArgs.set("scriptArguments", "changed"
