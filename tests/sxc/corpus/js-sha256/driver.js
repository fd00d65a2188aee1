var inputs = ["", "abc", "The quick brown fox jumps over the lazy dog", "p\u00e4ssw\u00f6rd \u20ac \ud83d\ude00", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"];
for (var i = 0; i < inputs.length; i++) {
  print(sha256(inputs[i]) + " " + sha224(inputs[i]));
}
var long = "";
for (var j = 0; j < 100; j++) { long += "0123456789"; }
print(sha256(long));
