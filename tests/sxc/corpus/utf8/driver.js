var inputs = ["A", "\u00e9", "\u20ac", "\ud83d\ude00", "p\u00e4ssw\u00f6rd \u5c0f", "\u0000\u007f\u0080\u07ff\u0800\uffff"];
for (var i = 0; i < inputs.length; i++) {
  var e = utf8.encode(inputs[i]), codes = [];
  for (var j = 0; j < e.length; j++) { codes.push(e.charCodeAt(j).toString(16)); }
  print(codes.join(" ") + " " + (utf8.decode(e) === inputs[i]));
}
var bad = ["\u00e9", "\u00c3", "\u00ed\u00a0\u0080", "\ud800"];
for (var k = 0; k < bad.length; k++) {
  try { print(escape(utf8.decode(bad[k]))); } catch (e) { print(e.name + ": " + e.message); }
}
try { utf8.encode("\udc00x"); print("encoded lone surrogate"); } catch (e) { print(e.name + ": " + e.message); }
print(utf8.version);
