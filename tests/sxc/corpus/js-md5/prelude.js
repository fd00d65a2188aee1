// a page's window; browsers of the time had no typed arrays (duk has them)
var window = this;
window.JS_MD5_NO_ARRAY_BUFFER = true;
