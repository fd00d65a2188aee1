var H = this.Hashes;
var md5 = new H.MD5(), sha1 = new H.SHA1(), sha256 = new H.SHA256(), sha512 = new H.SHA512(), rmd = new H.RMD160();
var inputs = ["", "abc", "The quick brown fox jumps over the lazy dog", "p\u00e4ssw\u00f6rd"];
for (var i = 0; i < inputs.length; i++) {
  var s = inputs[i];
  print([md5.hex(s), sha1.hex(s), sha256.b64(s), rmd.hex(s)].join(" "));
  print(sha512.hex(s));
}
print(md5.hex_hmac("key", "data") + " " + sha1.b64_hmac("key", "data") + " " + sha256.hex_hmac("key", "data"));
print(sha512.hex_hmac("key", "data"));
print(rmd.hex_hmac("key", "data"));
print(new H.MD5({ uppercase: true }).hex("abc"));
print(new H.SHA1({ pad: "=" }).b64("ab"));
var b64 = new H.Base64();
print(b64.encode("user:p\u00e4ss") + " " + b64.decode(b64.encode("round trip")));
print(H.CRC32("The quick brown fox jumps over the lazy dog"));
