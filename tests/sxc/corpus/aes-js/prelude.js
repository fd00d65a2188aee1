// browsers of the time had no Node.js Buffer (duk has one): take it away so the script uses its array code
Buffer = undefined;
