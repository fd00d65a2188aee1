var C = CryptoJS;
var inputs = ["", "abc", "The quick brown fox jumps over the lazy dog", "p\u00e4ssw\u00f6rd \u20ac"];
for (var i = 0; i < inputs.length; i++) {
  print(C.SHA1(inputs[i]).toString() + " " + C.SHA256(inputs[i]).toString(C.enc.Base64));
}
print(C.HmacSHA1("The quick brown fox jumps over the lazy dog", "key").toString());
print(C.HmacSHA256("The quick brown fox jumps over the lazy dog", "key").toString(C.enc.Base64));
var h = C.algo.SHA256.create();
h.update("part one, ");
h.update(C.enc.Utf8.parse("part two"));
print(h.finalize().toString(C.enc.Hex));
var words = C.enc.Hex.parse("00010203a0b0c0d0e0f0ff");
print(words.sigBytes + " " + C.enc.Base64.stringify(words) + " " + C.enc.Latin1.stringify(C.enc.Base64.parse("bG9naW4=")));
var hmac = C.algo.HMAC.create(C.algo.SHA1, "a key longer than the sixty-four byte block size of the SHA-1 function");
hmac.update("message");
print(hmac.finalize().toString());
var copy = words.clone();
copy.concat(C.enc.Utf8.parse("!"));
print(copy.toString() + " " + words.toString());
