var b = base64;
var inputs = ["", "f", "fo", "foo", "foob", "fooba", "foobar", "\u00ff\u00fe\u0000\u0001", "Aladdin:open sesame"];
for (var i = 0; i < inputs.length; i++) {
  var e = b.encode(inputs[i]);
  print(e + " " + (b.decode(e) === inputs[i]));
}
print(b.decode("QWxh ZGRp\nbg==") + " " + b.version);
var bad = ["a", "abcde", "ab=c", "\u20ac"];
for (var j = 0; j < bad.length; j++) {
  try { print(b.encode(bad[j]) + " " + b.decode(bad[j])); } catch (e) { print(e.name + ": " + e.message); }
}
