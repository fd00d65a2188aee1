var inputs = ["", "abc", "The quick brown fox jumps over the lazy dog", "p\u00e4ssw\u00f6rd \u20ac \ud83d\ude00", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"];
for (var i = 0; i < inputs.length; i++) {
  print(sha1(inputs[i]) + " " + sha1.hex(inputs[i]));
}
var long = "";
for (var j = 0; j < 100; j++) { long += "0123456789"; }
print(sha1(long));
print(sha1.array("abc").join(","));
var h = sha1.create();
h.update("The quick brown fox ");
h.update("jumps over the lazy dog");
print(h.hex());
