// the script fills in JSON only where the browser has none: take the native one away
JSON = undefined;
