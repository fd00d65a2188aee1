var inputs = ["", "abc", "The quick brown fox jumps over the lazy dog", "p\u00e4ssw\u00f6rd \u20ac", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"];
for (var i = 0; i < inputs.length; i++) {
  print(hex_sha1(inputs[i]) + " " + b64_sha1(inputs[i]));
}
print(hex_hmac_sha1("key", "The quick brown fox jumps over the lazy dog"));
print(b64_hmac_sha1("a secret key longer than the sixty-four byte block of the hash function", "data"));
print(any_sha1("abc", "0123456789"));
print(sha1_vm_test());
hexcase = 1;
print(hex_sha1("login:secret"));
