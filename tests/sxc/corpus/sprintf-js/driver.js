print(sprintf("%s has %d new messages (%05.1f%%)", "alice", 12, 3.14159));
print(sprintf("%2$s %1$s %2$s", "a", "b"));
print(sprintf("%(user)s@%(host)s:%(port)d", { user: "bob", host: "mail.example.org", port: 110 }));
print(sprintf("[%10s] [%-10s] [%'*10s] [%+d] [%+d] [%+-5d]", "right", "left", "star", 5, -5, 7));
print(sprintf("%b %c %o %x %X %e %u %.3f %.2s %i", 10, 65, 8, 255, 255, 12345.678, -1, 2.5, "abc", 42.9));
print(sprintf("%j", { a: [1, 2] }) + " " + sprintf("%g %g %.3g %s", 0.0001, 123456789, Math.PI, [1, 2]));
print(vsprintf("%s-%s-%s", ["2008", "01", "15"]));
try { sprintf("%d", "x"); } catch (e) { print(e.name + ": " + e.message); }
try { sprintf("%z", 1); } catch (e) { print(e.name + ": " + e.message); }
