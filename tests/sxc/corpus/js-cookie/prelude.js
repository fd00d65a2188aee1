// a page's globals: window and a document whose cookie the driver fills in as a browser would
var window = this;
var document = { cookie: "" };
