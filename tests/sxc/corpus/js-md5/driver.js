var inputs = ["", "a", "abc", "message digest", "The quick brown fox jumps over the lazy dog", "p\u00e4ssw\u00f6rd \u20ac \ud83d\ude00"];
for (var i = 0; i < inputs.length; i++) {
  print(md5(inputs[i]) + " " + md5.hex(inputs[i]));
}
var long = "";
for (var j = 0; j < 100; j++) { long += "0123456789"; }
print(md5(long));
print(md5.array("abc").join(","));
print(md5.digest("abc").length);
var h = md5.create();
h.update("The quick brown fox ");
h.update("jumps over the lazy dog");
print(h.hex());
