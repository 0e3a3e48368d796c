// Changes the argument, then fails: what it set before the failure is the result.
app.scriptArgs.set("scriptArguments", "half done");
throw new Error("stopped on purpose");
