var kinds = ["SHA-1", "SHA-224", "SHA-256", "SHA-384", "SHA-512"];
var inputs = ["", "abc", "p\u00e4ssw\u00f6rd \u20ac"];
for (var i = 0; i < kinds.length; i++) {
  for (var j = 0; j < inputs.length; j++) {
    print(kinds[i] + " " + new jsSHA(inputs[j], "TEXT").getHash(kinds[i], "HEX"));
  }
  print(new jsSHA("616263", "HEX").getHash(kinds[i], "B64") + " " + new jsSHA("YWJj", "B64").getHash(kinds[i], "HEX", 2));
  print(new jsSHA("what do ya want for nothing?", "TEXT").getHMAC("Jefe", "TEXT", kinds[i], "HEX"));
}
print(new jsSHA("abc", "TEXT", "UTF16").getHash("SHA-1", "HEX", { outputUpper: true }));
try { new jsSHA("abc", "HEX"); } catch (e) { print("error: " + e); }
try { new jsSHA("abc", "TEXT").getHash("MD5", "HEX"); } catch (e) { print("error: " + e); }
