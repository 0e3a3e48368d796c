alert('ran ' + app.scriptArgs.get('scriptArguments'));
